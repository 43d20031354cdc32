// Must not build: only the platform library includes operating system headers.
#include <unistd.h>
