#include "speaker.h"

#include "dos_speaker.h"

// The speaker tone (timer channel 2 at divisor 0733h, gated through port
// 61h) is the stand-in machine's to give.
void speaker_beep() { dos::speaker_beep(); }
