// pulsa_escape: presses Escape in the window with the given title, as a user would.
//
// Usage: pulsa_escape TITLE. Exits 1 when no such window appears within 10 seconds.
#include "Entrada_X.h"

#include <X11/keysym.h>
#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        fprintf(stderr, "uso: %s TITULO\n", argv[0]);
        return 2;
    }
    c_entrada_x x(argv[1], 10.0);
    if (!x.valida()) {
        fprintf(stderr, "pulsa_escape: no window titled \"%s\"\n", argv[1]);
        return 1;
    }
    x.pulsa(XK_Escape);
    return 0;
}
