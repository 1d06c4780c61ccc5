// Exits 0 where this process might be granted the card's I/O ports, so a test
// must not try to open them: dropping a permission never held touches nothing,
// and it fails only where the system refuses port access altogether.
#include <sys/io.h>

int main() { return ioperm(0x180, 4, 0) == 0 ? 0 : 1; }
