// Archivo_Imagen: the checks made before a picture is decoded, the header readers they use, and
// the driver's limits on a texture.
#include "Archivo_Imagen.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// A picture may take this much memory decoded (at 4 bytes a pixel, the most SDL_image hands
// over) whatever its file's size: 8192 by 8192 pixels.
static const double BYTES_SIEMPRE_ADMITIDOS = 256.0 * 1024 * 1024;

// Beyond it, decoded bytes per byte of file that no picture reaches: PNG's deflate packs at most
// 1032 to 1, a JPEG far less. A header that claims more describes pixels the file does not hold.
static const double PROPORCION_MAXIMA = 4096.0;

//----------------------------------------------------------------------------------------------
// Header readers
//----------------------------------------------------------------------------------------------

// What a file's header says: its size, and whether its pixels are CMYK.
struct t_cabecera_imagen {
    int ancho;
    int alto;
    bool cmyk;
};

// A big-endian number of 2 or 4 bytes.
static long Mayor_Primero(const unsigned char* b, int bytes) {
    long valor = 0;
    for (int i = 0; i < bytes; i++)
        valor = (valor << 8) | b[i];
    return valor;
}

// A little-endian signed number of 2 or 4 bytes.
static long Menor_Primero(const unsigned char* b, int bytes) {
    unsigned long valor = 0;
    for (int i = bytes - 1; i >= 0; i--)
        valor = (valor << 8) | b[i];
    return bytes == 4 ? static_cast<long>(static_cast<int32_t>(valor))
                      : static_cast<long>(static_cast<int16_t>(valor));
}

// Fills the size when both sides fit an int and are positive.
static bool Fija_Tamano(long ancho, long alto, t_cabecera_imagen& c) {
    if (ancho <= 0 || alto <= 0 || ancho > 0x7FFFFFFF || alto > 0x7FFFFFFF) return false;
    c.ancho = static_cast<int>(ancho);
    c.alto = static_cast<int>(alto);
    return true;
}

// PNG: the IHDR chunk comes first, right after the 8-byte signature.
static bool Cabecera_PNG(const unsigned char* b, size_t n, t_cabecera_imagen& c) {
    static const unsigned char FIRMA[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n < 24 || memcmp(b, FIRMA, 8) != 0 || memcmp(b + 12, "IHDR", 4) != 0) return false;
    return Fija_Tamano(Mayor_Primero(b + 16, 4), Mayor_Primero(b + 20, 4), c);
}

// BMP: the size follows the 14-byte file header, in 16 bits for the old OS/2 header of 12
// bytes and in 32 bits otherwise; a negative height means rows stored top first.
static bool Cabecera_BMP(const unsigned char* b, size_t n, t_cabecera_imagen& c) {
    if (n < 26 || b[0] != 'B' || b[1] != 'M') return false;
    const bool os2 = Menor_Primero(b + 14, 4) == 12;
    const long ancho = os2 ? Menor_Primero(b + 18, 2) : Menor_Primero(b + 18, 4);
    const long alto = os2 ? Menor_Primero(b + 20, 2) : Menor_Primero(b + 22, 4);
    return Fija_Tamano(ancho, alto < 0 ? -alto : alto, c);
}

// Whether a JPEG marker starts a frame (SOF0 to SOF15 but DHT, JPG and DAC, which share the
// range): its segment holds the size and the number of components.
static bool Es_Inicio_Cuadro(int marcador) {
    return marcador >= 0xC0 && marcador <= 0xCF && marcador != 0xC4 && marcador != 0xC8 &&
           marcador != 0xCC;
}

// JPEG: walks the segments from the start of the file to the first frame header, seeking over
// the others (an Exif or colour-profile segment can be long).
static bool Cabecera_JPEG(FILE* f, t_cabecera_imagen& c) {
    unsigned char b[8];
    if (fseek(f, 0, SEEK_SET) != 0 || fread(b, 1, 2, f) != 2 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    for (;;) {
        int marcador;
        // Any number of 0xFF bytes may pad the space before a marker.
        do {
            marcador = fgetc(f);
        } while (marcador == 0xFF);
        if (marcador == EOF) return false;
        // Markers without a segment: the restart markers and TEM.
        if ((marcador >= 0xD0 && marcador <= 0xD7) || marcador == 0x01) {
            if (fgetc(f) != 0xFF) return false;
            continue;
        }
        // The start of scan or the end of the picture before any frame: not a picture we know.
        if (marcador == 0xDA || marcador == 0xD9) return false;
        if (fread(b, 1, 2, f) != 2) return false;
        const long largo = Mayor_Primero(b, 2);
        if (largo < 2) return false;
        if (Es_Inicio_Cuadro(marcador)) {
            // Precision, height, width, number of components.
            if (largo < 8 || fread(b, 1, 6, f) != 6) return false;
            c.cmyk = b[5] == 4;
            return Fija_Tamano(Mayor_Primero(b + 3, 2), Mayor_Primero(b + 1, 2), c);
        }
        if (fseek(f, largo - 2, SEEK_CUR) != 0) return false;
        // The next marker's 0xFF.
        const int siguiente = fgetc(f);
        if (siguiente != 0xFF) return false;
    }
}

// The size (and CMYK) from the header of a PNG, JPEG or BMP file, read from its start; false for
// other formats and damaged headers.
static bool Lee_Cabecera(FILE* f, t_cabecera_imagen& cabecera) {
    cabecera = t_cabecera_imagen{0, 0, false};
    unsigned char b[32];
    const size_t n = fread(b, 1, sizeof b, f);
    const bool leida = Cabecera_PNG(b, n, cabecera) || Cabecera_BMP(b, n, cabecera);
    if (!leida && n >= 2 && b[0] == 0xFF && b[1] == 0xD8) return Cabecera_JPEG(f, cabecera);
    return leida;
}

//----------------------------------------------------------------------------------------------
// Driver limits
//----------------------------------------------------------------------------------------------

// Whether nombre is one whole blank-separated token of lista.
static bool Tiene_Extension(const char* lista, const char* nombre) {
    if (lista == NULL) return false;
    const size_t largo = strlen(nombre);
    for (const char* p = strstr(lista, nombre); p != NULL; p = strstr(p + 1, nombre)) {
        const bool empieza = p == lista || p[-1] == ' ';
        const bool acaba = p[largo] == ' ' || p[largo] == '\0';
        if (empieza && acaba) return true;
    }
    return false;
}

// OpenGL 2.0 took sides that are not powers of two into the core.
static bool Admite_Lados_Cualesquiera() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version != NULL && atoi(version) >= 2) return true;
    return Tiene_Extension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                           "GL_ARB_texture_non_power_of_two");
}

static bool Es_Potencia_De_Dos(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Whether no side exceeds GL_MAX_TEXTURE_SIZE.
static bool Lados_Admitidos(int ancho, int alto) {
    GLint maximo = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximo);
    return ancho >= 1 && alto >= 1 && ancho <= maximo && alto <= maximo;
}

bool Textura_Admitida(int ancho, int alto) {
    if (!Lados_Admitidos(ancho, alto)) return false;
    return (Es_Potencia_De_Dos(ancho) && Es_Potencia_De_Dos(alto)) || Admite_Lados_Cualesquiera();
}

// Whether the driver takes a picture of that size for destino; a surface for SDL has no limit.
static bool Tamano_Admitido(int ancho, int alto, t_destino_imagen destino) {
    switch (destino) {
    case IMAGEN_TEXTURA:
        return Textura_Admitida(ancho, alto);
    case IMAGEN_TEXTURA_ESCALADA:
        // GLU rescales sides that are not powers of two, but decodes the picture whole first.
        return Lados_Admitidos(ancho, alto);
    case IMAGEN_SUPERFICIE:
        break;
    }
    return true;
}

//----------------------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------------------

// Whether the size a header claims is more than the file could hold (see the constants).
static bool Tamano_Absurdo(const t_cabecera_imagen& cabecera, off_t bytes_archivo) {
    const double decodificada = 4.0 * cabecera.ancho * cabecera.alto;
    return decodificada > BYTES_SIEMPRE_ADMITIDOS &&
           decodificada > PROPORCION_MAXIMA * static_cast<double>(bytes_archivo);
}

// What can be told from the open file before it is decoded; IMAGEN_LEIDA when nothing stands
// against decoding it.
static t_falla_imagen Comprueba_Archivo(FILE* f, off_t bytes_archivo, t_destino_imagen destino) {
    t_cabecera_imagen cabecera;
    if (!Lee_Cabecera(f, cabecera)) return IMAGEN_LEIDA;
    if (Tamano_Absurdo(cabecera, bytes_archivo) ||
        !Tamano_Admitido(cabecera.ancho, cabecera.alto, destino))
        return IMAGEN_ILEGIBLE;
    return cabecera.cmyk ? IMAGEN_NO_RGB : IMAGEN_LEIDA;
}

// The file at ruta opened for reading if it is a regular file, with its size; NULL otherwise.
// The name is opened once, without blocking, and the opened file is what is checked: a name
// that turns from a regular file into a FIFO between a check and an open cannot hang the
// start-up in open().
static FILE* Abre_Regular(const char* ruta, off_t* bytes) {
    const int fd = open(ruta, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return NULL;
    struct stat datos;
    FILE* f = NULL;
    if (fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode)) f = fdopen(fd, "rb");
    if (f == NULL) {
        close(fd);
        return NULL;
    }
    *bytes = datos.st_size;
    return f;
}

// The picture decoded from the open file by SDL_image, which takes the file over. The name's
// extension tells the formats without a signature apart, as IMG_Load does.
static SDL_Surface* Decodifica(FILE* f, const char* ruta) {
    SDL_RWops* flujo = SDL_RWFromFP(f, 1);
    if (flujo == NULL) {
        fclose(f);
        return NULL;
    }
    const char* punto = strrchr(ruta, '.');
    std::string extension = punto != NULL ? punto + 1 : "";
    return IMG_LoadTyped_RW(flujo, 1, punto != NULL ? &extension[0] : NULL);
}

SDL_Surface* Lee_Imagen(const char* ruta, t_destino_imagen destino, t_falla_imagen* falla) {
    off_t bytes = 0;
    FILE* f = Abre_Regular(ruta, &bytes);
    t_falla_imagen motivo = f != NULL ? Comprueba_Archivo(f, bytes, destino) : IMAGEN_ILEGIBLE;
    SDL_Surface* imagen = NULL;
    if (motivo == IMAGEN_LEIDA && fseek(f, 0, SEEK_SET) == 0) {
        imagen = Decodifica(f, ruta);
        f = NULL;
        // A format whose header is not read here is held against the driver once decoded.
        if (imagen != NULL && !Tamano_Admitido(imagen->w, imagen->h, destino)) {
            SDL_FreeSurface(imagen);
            imagen = NULL;
        }
        if (imagen == NULL) motivo = IMAGEN_ILEGIBLE;
    } else if (motivo == IMAGEN_LEIDA) {
        motivo = IMAGEN_ILEGIBLE;
    }
    if (f != NULL) fclose(f);
    if (falla != NULL) *falla = motivo;
    return imagen;
}
