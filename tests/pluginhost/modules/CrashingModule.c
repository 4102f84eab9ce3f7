/* A "plug-in module" that dies as soon as it is loaded, as a broken third-party module may: only a scan in another
   process survives it. */
#include <signal.h>

__attribute__ ((constructor)) static void dieOnLoad (void)
{
    raise (SIGSEGV);
}
