// Linked into every program of the sanitizer build only.
//
// Some libraries keep blocks for the life of the process, reachable only from
// their own static data: Mesa's GL driver, which SDL's renderer loads through
// GLX, is one. When such a library is unloaded at the end, those blocks lose
// their last reference, and LeakSanitizer reports them as leaks from a module
// it can no longer even name. None of our programs ever needs a library's
// memory back before it ends, so here unloading is a no-op: every library
// stays mapped, what it holds stays reachable, and a real leak still shows
// with its whole stack.
#include <dlfcn.h>

extern "C" int dlclose(void* /*handle*/) { return 0; }
