// Error_Estandar: descriptor 2 redirected to an unlinked scratch file and read back from it.
#include "Error_Estandar.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Sends descriptor 2 to a new scratch file, flushing what stdio holds for the old one first.
c_error_estandar::c_error_estandar() {
    fflush(stderr);
    char nombre[] = "/tmp/impostores-error-XXXXXX";
    archivo = mkstemp(nombre);
    if (archivo < 0) {
        perror("mkstemp");
        abort();
    }
    unlink(nombre);
    guardado = dup(2);
    dup2(archivo, 2);
}

// Puts standard error back if texto() has not.
c_error_estandar::~c_error_estandar() {
    restablece();
    close(archivo);
}

// Puts the original descriptor 2 back.
void c_error_estandar::restablece() {
    if (guardado < 0) return;
    fflush(stderr);
    dup2(guardado, 2);
    close(guardado);
    guardado = -1;
}

// Reads the scratch file from its start.
std::string c_error_estandar::texto() {
    restablece();
    std::string leido;
    char bloque[4096];
    ssize_t n;
    off_t posicion = 0;
    while ((n = pread(archivo, bloque, sizeof bloque, posicion)) > 0) {
        leido.append(bloque, static_cast<size_t>(n));
        posicion += n;
    }
    return leido;
}
