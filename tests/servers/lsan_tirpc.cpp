// LeakSanitizer settings for programs that use libtirpc. libtirpc keeps a
// few bytes of every port-mapper look-up for good (clnt_create, pmap_set);
// a test or server would fail on that alone. Only those allocation sites are
// forgiven; the full unwinding is needed to see them, since libtirpc is
// built without frame pointers.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:clnt_tp_create_timed\n"
         "leak:__rpc_uaddr2taddr_af\n"
         "leak:rpcb_set\n"
         "leak:rpcb_getaddr\n"
         "leak:pmap_set\n";
}

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
