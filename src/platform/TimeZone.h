#pragma once
// The local time zone of the process.

namespace platform {

// The converter reads the local date and time many times a row. With no TZ
// in the environment the C library looks at /etc/localtime again on every
// read (a system call each); naming that same file in TZ has it read once.
// The zone stays the machine's own. Called first thing by the front ends.
void PinLocalTimeZone();

}  // namespace platform
