// Captura: the screen capture, the window's picture saved as a 24-bit BMP file.
//
// OpenGL hands the frame over bottom row first, so the read-back is turned over with
// MirrorSurfaceX before SDL writes it; SDL's BMP writer stores the usual blue, green, red rows.
// A screenshot is whole or absent: SDL writes the BMP into memory, the bytes go to a file beside
// the target, and only once they are all written and flushed to the disk does that file take the
// target's name. A full disk or any other failure leaves an earlier file of that name untouched.
//
// Needs: OpenGL 1.x, SDL 1.2, the image module (Mirror), POSIX files.
#include "SDL_con_OpenGL.h"
#include "Mirror.h"

#include <SDL/SDL_opengl.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Room for the BMP's headers beyond its rows: SDL 1.2 writes 54 bytes for a 24-bit picture; a
// writer that adds a larger information header or colour masks stays well within this.
static const size_t MARGEN_CABECERAS_BMP = 1024;

//----------------------------------------------------------------------------------------------
// Writing the file
//----------------------------------------------------------------------------------------------

// The surface as the bytes of a BMP file; empty when SDL cannot write it.
static std::vector<unsigned char> Codifica_BMP(SDL_Surface* superficie) {
    const size_t fila = (static_cast<size_t>(superficie->w) * 3 + 3) & ~static_cast<size_t>(3);
    std::vector<unsigned char> bytes(fila * superficie->h + MARGEN_CABECERAS_BMP);
    SDL_RWops* memoria = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (memoria == NULL) return {};
    const bool escrito = SDL_SaveBMP_RW(superficie, memoria, 0) == 0;
    const int largo = SDL_RWtell(memoria);
    SDL_RWclose(memoria);
    // A writer that ran out of room stops at the end of the buffer: not a whole file.
    if (!escrito || largo <= 0 || static_cast<size_t>(largo) >= bytes.size()) return {};
    bytes.resize(static_cast<size_t>(largo));
    return bytes;
}

// Writes every byte to the descriptor, going on after interrupted or partial writes.
static bool Escribe_Todo(int fd, const std::vector<unsigned char>& bytes) {
    size_t hecho = 0;
    while (hecho < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + hecho, bytes.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += static_cast<size_t>(n);
    }
    return true;
}

// Puts the bytes under ruta through a file of its own beside it, renamed into place once they
// are on the disk; on failure that file is removed and ruta is as it was.
static void Escribe_Archivo_Entero(const char* ruta, const std::vector<unsigned char>& bytes) {
    const std::string temporal = std::string(ruta) + "." + std::to_string(getpid()) + ".tmp";
    const int fd = open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return;
    bool bien = Escribe_Todo(fd, bytes) && fsync(fd) == 0;
    bien = close(fd) == 0 && bien;
    if (!bien || rename(temporal.c_str(), ruta) != 0) unlink(temporal.c_str());
}

//----------------------------------------------------------------------------------------------
// Capture
//----------------------------------------------------------------------------------------------

// Reads the viewport from the current read buffer and writes it to ruta, top row first. A file
// that cannot be written whole, or memory that runs out for the surfaces, leaves no new file and
// no message.
void Captura_Pantalla(const char* ruta) {
    GLint vista[4];
    glGetIntegerv(GL_VIEWPORT, vista);
    // Bytes red, green, blue: the layout in which GL_RGB with GL_UNSIGNED_BYTE reads back.
    SDL_Surface* captura = SDL_CreateRGBSurface(SDL_SWSURFACE, vista[2], vista[3], 24, MASCARA_ROJO,
                                                MASCARA_VERDE, MASCARA_AZUL, 0);
    if (captura == NULL) return;

    // Rows padded to 4 bytes, as SDL pads the pitch of the surface.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, vista[2], vista[3], GL_RGB, GL_UNSIGNED_BYTE, captura->pixels);

    SDL_Surface* derecha = MirrorSurfaceX(captura);
    if (derecha != NULL) {
        const std::vector<unsigned char> bmp = Codifica_BMP(derecha);
        SDL_FreeSurface(derecha);
        if (!bmp.empty()) Escribe_Archivo_Entero(ruta, bmp);
    }
    SDL_FreeSurface(captura);
}
