// The answers of pcnfsd that carry lists (INFO, PR_LIST, PR_QUEUE, MAPID),
// and the pieces every answer's printing shares.
#pragma once

// The server's comment text of an answer, as message and "'%-60.60s'",
// only while the printer shows the server's comments (prn_state 0x02).
void print_comment(unsigned message, const char* cm);
// Whether the trace switch is on.
bool trace_on();

int info_results(void* result);
int list_results(void* result);
int queue_results(void* result);
int mapid_results(void* result);
