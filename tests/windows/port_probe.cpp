// Exits 0 where this process might be granted the card's I/O ports, so a test
// must not try to open them: dropping a permission never held touches nothing,
// and it fails only where the system refuses port access altogether.
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>

int main() { return ioperm(0x180, 4, 0) == 0 ? 0 : 1; }
#else
int main() { return 1; }  // no port I/O on this architecture at all
#endif
