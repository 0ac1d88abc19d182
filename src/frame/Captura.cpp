// Captura: the screen capture, the window's picture saved as a 24-bit BMP file.
//
// OpenGL hands the frame over bottom row first, so the read-back is turned over with
// MirrorSurfaceX before SDL writes it; SDL's BMP writer stores the usual blue, green, red rows.
// A screenshot is whole or absent: SDL writes the BMP into memory, the bytes go to a file of a
// unique name beside the target, and only once they are all written and flushed to the disk does
// that file take the target's name. A full disk, a file-size limit or any other failure leaves an
// earlier file of that name untouched.
//
// Otherwise the save behaves as a plain write of the file would: through a symbolic link it
// writes the link's target, a file the user could not open for writing is left alone, the file
// keeps its mode (and owner, where that can be given), and in a folder where no file can be made
// beside the target a writable earlier file is written over in place, once room for the whole
// picture is reserved on the disk.
//
// Needs: OpenGL 1.x, SDL 1.2, the image module (Mirror), POSIX files.
#include "SDL_con_OpenGL.h"
#include "Mirror.h"

#include <SDL/SDL_opengl.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Room for the BMP's headers beyond its rows: SDL 1.2 writes 54 bytes for a 24-bit picture; a
// writer that adds a larger information header or colour masks stays well within this.
static const size_t MARGEN_CABECERAS_BMP = 1024;

// Links followed before a chain is taken for a loop, as the kernel gives up (ELOOP) at 40.
static const int MAXIMO_ENLACES = 40;

// What a plain create gives a new file before the umask.
static const mode_t MODO_ARCHIVO_NUEVO = 0666;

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

// The file a write to ruta reaches: ruta itself, or the end of its chain of symbolic links,
// which a write creates when it is missing. Empty for a chain that does not end.
static std::string Destino_Escritura(const char* ruta) {
    std::string destino = ruta;
    for (int i = 0; i < MAXIMO_ENLACES; i++) {
        char enlace[PATH_MAX];
        const ssize_t n = readlink(destino.c_str(), enlace, sizeof enlace);
        if (n < 0) return destino;
        if (static_cast<size_t>(n) == sizeof enlace) return "";
        std::string siguiente(enlace, static_cast<size_t>(n));
        // A relative link is read from the folder that holds it.
        const size_t barra = destino.rfind('/');
        if (siguiente[0] != '/' && barra != std::string::npos)
            siguiente = destino.substr(0, barra + 1) + siguiente;
        destino = siguiente;
    }
    return "";
}

// Whether an earlier file at destino is one a plain write could open: a regular file open for
// writing, whose state goes into *previo. False with *existe false when there is none.
static bool Abrible_Para_Escribir(const std::string& destino, bool* existe, struct stat* previo) {
    // Without blocking: a FIFO under the name would wait for a reader.
    const int fd = open(destino.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    *existe = fd >= 0 || errno != ENOENT;
    if (fd < 0) return false;
    const bool regular = fstat(fd, previo) == 0 && S_ISREG(previo->st_mode);
    close(fd);
    return regular;
}

// The mode a plain create gives a new file: the usual one less the process's umask.
static mode_t Modo_Nuevo() {
    const mode_t mascara = umask(0);
    umask(mascara);
    return MODO_ARCHIVO_NUEVO & ~mascara;
}

// Writes the bytes over an earlier file in place, in a folder where nothing can be made beside
// it: only once the disk has room for all of them, so that the earlier picture is never lost to
// a half-written one.
static void Escribe_En_Sitio(const std::string& destino, const std::vector<unsigned char>& bytes) {
    const int fd = open(destino.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat datos;
    const off_t largo = static_cast<off_t>(bytes.size());
    // An earlier file longer than the picture is cut to it once the picture is written.
    if (fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode) && posix_fallocate(fd, 0, largo) == 0 &&
        Escribe_Todo(fd, bytes) && ftruncate(fd, largo) == 0)
        fsync(fd);
    close(fd);
}

// Puts the bytes under ruta as a plain write would, through a file of a unique name beside the
// target, renamed into place once they are on the disk; on failure that file is removed and the
// target is as it was.
static void Escribe_Archivo_Entero(const char* ruta, const std::vector<unsigned char>& bytes) {
    const std::string destino = Destino_Escritura(ruta);
    if (destino.empty()) return;
    bool existe;
    struct stat previo;
    if (!Abrible_Para_Escribir(destino, &existe, &previo) && existe) return;

    std::string temporal = destino + ".XXXXXX";
    const int fd = mkostemp(&temporal[0], O_CLOEXEC);
    if (fd < 0) {
        if (existe) Escribe_En_Sitio(destino, bytes);
        return;
    }
    // Only root can give a file to another owner; anyone else keeps the file as their own, as a
    // plain write by them could not have kept it otherwise either.
    if (existe && (previo.st_uid != geteuid() || previo.st_gid != getegid()))
        (void)(fchown(fd, previo.st_uid, previo.st_gid) == 0);
    bool bien = fchmod(fd, existe ? previo.st_mode & 07777 : Modo_Nuevo()) == 0;
    bien = bien && Escribe_Todo(fd, bytes) && fsync(fd) == 0;
    bien = close(fd) == 0 && bien;
    if (!bien || rename(temporal.c_str(), destino.c_str()) != 0) unlink(temporal.c_str());
}

// A file-size limit (ulimit -f) kills a process that writes past it with SIGXFSZ unless the
// signal is ignored, in which case the write fails: while it lives, the save only fails.
class c_sin_limite_mortal {
  public:
    c_sin_limite_mortal() {
        struct sigaction ignora = {};
        ignora.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignora, &previa);
    }
    ~c_sin_limite_mortal() { sigaction(SIGXFSZ, &previa, NULL); }
    c_sin_limite_mortal(const c_sin_limite_mortal&) = delete;
    c_sin_limite_mortal& operator=(const c_sin_limite_mortal&) = delete;

  private:
    struct sigaction previa;
};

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
        if (!bmp.empty()) {
            c_sin_limite_mortal sin_limite;
            Escribe_Archivo_Entero(ruta, bmp);
        }
    }
    SDL_FreeSurface(captura);
}
