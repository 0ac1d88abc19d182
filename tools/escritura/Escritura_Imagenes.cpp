// Escritura_Imagenes: PNG through libpng, JPEG through libjpeg, BMP, TGA and raw bytes through
// stdio.
//
// Each file is written under a temporary name and renamed into place once complete.
#include "Escritura_Imagenes.h"

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

// Opens a temporary file beside the destination.
static FILE* Abre_Temporal(const std::string& ruta) { return fopen((ruta + ".tmp").c_str(), "wb"); }

// Closes the temporary file and moves it into place, or removes it on failure.
static bool Cierra_Temporal(FILE* f, const std::string& ruta, bool bien) {
    // fclose runs before the && test, so the file is closed even when writing already failed. The
    // temporary file is renamed over the destination only when both the close and the writer
    // succeeded. Otherwise it is deleted, leaving the destination as it was.
    bien = (fclose(f) == 0) && bien;
    std::string temporal = ruta + ".tmp";
    if (bien) bien = rename(temporal.c_str(), ruta.c_str()) == 0;
    if (!bien) remove(temporal.c_str());
    return bien;
}

// libpng colour type for a channel count.
static int Tipo_Color_PNG(int canales) {
    // Any count other than 1, 2 or 3 is written as RGBA.
    switch (canales) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    default: return PNG_COLOR_TYPE_RGBA;
    }
}

// Writes rows of the given byte width with libpng; palette optional.
static bool Escribe_PNG_Filas(const std::string& ruta, int ancho, int alto, int bits, int tipo,
                              const unsigned char* datos, size_t bytes_fila,
                              const std::vector<unsigned char>* paleta) {
    FILE* f = Abre_Temporal(ruta);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    bool bien = png && info;
    // libpng reports errors by longjmp back here with a nonzero value, which lands in the else
    // branch. That branch also runs when png or info could not be created.
    if (bien && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, ancho, alto, bits, tipo, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> colores;
        if (paleta) {
            // Only whole triples become colours: a 7-byte palette gives 2 entries and ignores the
            // last byte.
            for (size_t i = 0; i + 2 < paleta->size(); i += 3)
                colores.push_back({(*paleta)[i], (*paleta)[i + 1], (*paleta)[i + 2]});
            png_set_PLTE(png, info, colores.data(), static_cast<int>(colores.size()));
        }
        png_write_info(png, info);
        for (int y = 0; y < alto; y++)
            png_write_row(png, const_cast<unsigned char*>(datos + y * bytes_fila));
        png_write_end(png, info);
    } else {
        bien = false;
    }
    // Only the addresses of the structures that were actually created are passed; the others go as
    // NULL.
    png_destroy_write_struct(png ? &png : NULL, info ? &info : NULL);
    return Cierra_Temporal(f, ruta, bien);
}

//----------------------------------------------------------------------------------------------
// Writers
//----------------------------------------------------------------------------------------------

t_imagen Tira(const std::vector<t_imagen>& paneles, int hueco) {
    // With panels 10 and 20 wide and hueco 4, the loop sums 14 + 24 = 38. The trailing gap is then
    // removed, giving a strip 34 wide. The panels are placed at x0 = 0 and 14.
    int ancho = 0, alto = 0;
    for (const t_imagen& p : paneles) {
        ancho += p.ancho + hueco;
        alto = std::max(alto, p.alto);
    }
    t_imagen tira(std::max(0, ancho - hueco), alto, 3);
    // Background stays white in the gaps and below panels shorter than the tallest.
    std::fill(tira.pixeles.begin(), tira.pixeles.end(), 255);
    int x0 = 0;
    for (const t_imagen& p : paneles) {
        // Rows are copied as 3 bytes per pixel, matching the strip's 3 channels.
        for (int y = 0; y < p.alto; y++)
            std::copy_n(p.en(0, y), p.ancho * 3, tira.en(x0, y));
        x0 += p.ancho + hueco;
    }
    return tira;
}

bool Escribe_PNG(const std::string& ruta, const t_imagen& imagen) {
    return Escribe_PNG_Filas(ruta, imagen.ancho, imagen.alto, 8, Tipo_Color_PNG(imagen.canales),
                             imagen.pixeles.data(),
                             static_cast<size_t>(imagen.ancho) * imagen.canales, NULL);
}

bool Escribe_PNG_Paleta(const std::string& ruta, int ancho, int alto,
                        const std::vector<unsigned char>& indices,
                        const std::vector<unsigned char>& paleta) {
    // Each index is one byte, so a row is exactly ancho bytes.
    return Escribe_PNG_Filas(ruta, ancho, alto, 8, PNG_COLOR_TYPE_PALETTE, indices.data(),
                             static_cast<size_t>(ancho), &paleta);
}

bool Escribe_PNG_16(const std::string& ruta, const t_imagen& imagen) {
    // PNG stores 16-bit samples big-endian; v * 257 maps 0..255 onto 0..65535.
    std::vector<unsigned char> datos(imagen.pixeles.size() * 2);
    // Writing v in both the high and the low byte is the same as v * 257: 255 becomes 0xFFFF and 1
    // becomes 0x0101.
    for (size_t i = 0; i < imagen.pixeles.size(); i++) {
        datos[2 * i] = imagen.pixeles[i];
        datos[2 * i + 1] = imagen.pixeles[i];
    }
    return Escribe_PNG_Filas(ruta, imagen.ancho, imagen.alto, 16, Tipo_Color_PNG(imagen.canales),
                             datos.data(), static_cast<size_t>(imagen.ancho) * imagen.canales * 2,
                             NULL);
}

// libjpeg reports errors through a callback; this one jumps back to the writer.
struct t_error_jpeg {
    jpeg_error_mgr base;
    jmp_buf salto;
};

static void Salta_Error_JPEG(j_common_ptr cinfo) {
    // The cast holds because base is the first member of t_error_jpeg. cinfo->err therefore points
    // at the whole struct, including salto.
    longjmp(reinterpret_cast<t_error_jpeg*>(cinfo->err)->salto, 1);
}

bool Escribe_JPEG(const std::string& ruta, const t_imagen& imagen, int calidad) {
    // ESPACIOS has a colour space only for 1, 3 and 4 channels; 2 would map to JCS_UNKNOWN.
    if (imagen.canales != 1 && imagen.canales != 3 && imagen.canales != 4) return false;
    FILE* f = Abre_Temporal(ruta);
    if (!f) return false;
    jpeg_compress_struct cinfo;
    t_error_jpeg error;
    cinfo.err = jpeg_std_error(&error.base);
    // This is set after jpeg_std_error so it replaces the default error_exit. libjpeg's fatal
    // errors then jump back to the setjmp below.
    error.base.error_exit = Salta_Error_JPEG;
    bool bien = true;
    if (setjmp(error.salto) == 0) {
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, f);
        cinfo.image_width = imagen.ancho;
        cinfo.image_height = imagen.alto;
        cinfo.input_components = imagen.canales;
        static const J_COLOR_SPACE ESPACIOS[5] = {JCS_UNKNOWN, JCS_GRAYSCALE, JCS_UNKNOWN, JCS_RGB,
                                                  JCS_CMYK};
        cinfo.in_color_space = ESPACIOS[imagen.canales];
        jpeg_set_defaults(&cinfo);
        // TRUE asks libjpeg to keep the quantization tables within baseline limits.
        jpeg_set_quality(&cinfo, calidad, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        const size_t bytes_fila = static_cast<size_t>(imagen.ancho) * imagen.canales;
        // jpeg_write_scanlines advances next_scanline, so the loop feeds one row per call from the
        // top row down.
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW fila =
                const_cast<unsigned char*>(&imagen.pixeles[cinfo.next_scanline * bytes_fila]);
            jpeg_write_scanlines(&cinfo, &fila, 1);
        }
        jpeg_finish_compress(&cinfo);
    } else {
        bien = false;
    }
    // Runs on both the success and the error path to free what jpeg_create_compress allocated.
    jpeg_destroy_compress(&cinfo);
    return Cierra_Temporal(f, ruta, bien);
}

// Appends a little-endian number of the given byte count.
static void Agrega_LE(std::vector<unsigned char>& bytes, unsigned long valor, int cuantos) {
    // Lowest byte first: 54 in 4 bytes gives 0x36, 0, 0, 0.
    for (int i = 0; i < cuantos; i++)
        bytes.push_back(static_cast<unsigned char>(valor >> (8 * i)));
}

// Appends one row of pixels as blue, green, red (alpha), then zeros up to a multiple of relleno.
static void Agrega_Fila_BGR(std::vector<unsigned char>& bytes, const t_imagen& imagen, int y,
                            size_t relleno) {
    const size_t inicio = bytes.size();
    for (int x = 0; x < imagen.ancho; x++) {
        const unsigned char* p = imagen.en(x, y);
        // Source channels are R, G, B (and A), so the first three are reversed to blue, green,
        // red.
        bytes.insert(bytes.end(), {p[2], p[1], p[0]});
        if (imagen.canales == 4) bytes.push_back(p[3]);
    }
    // With relleno 1 every size is a multiple, so nothing is added.
    while ((bytes.size() - inicio) % relleno != 0)
        bytes.push_back(0);
}

bool Escribe_BMP(const std::string& ruta, const t_imagen& imagen) {
    if (imagen.canales != 3 && imagen.canales != 4) return false;
    // Rows are padded to 4 bytes: a 5-pixel RGB row is (15 + 3) / 4 * 4 = 16 bytes.
    // Agrega_Fila_BGR adds the same single zero.
    const unsigned long tam_fila =
        (static_cast<unsigned long>(imagen.ancho) * imagen.canales + 3) / 4 * 4;
    const unsigned long tam_pixeles = tam_fila * imagen.alto;
    const unsigned long cabeceras = 14 + 40;
    std::vector<unsigned char> bytes = {'B', 'M'};
    // The file header holds the total size, a reserved 0, and the offset at which pixels start,
    // which is right after the two headers.
    Agrega_LE(bytes, cabeceras + tam_pixeles, 4);
    Agrega_LE(bytes, 0, 4);
    Agrega_LE(bytes, cabeceras, 4);
    // BITMAPINFOHEADER: a positive height means the bottom row comes first; no compression.
    Agrega_LE(bytes, 40, 4);
    Agrega_LE(bytes, imagen.ancho, 4);
    Agrega_LE(bytes, imagen.alto, 4);
    // One plane, then 24 or 32 bits per pixel, then compression 0 and the pixel data size.
    Agrega_LE(bytes, 1, 2);
    Agrega_LE(bytes, imagen.canales * 8, 2);
    Agrega_LE(bytes, 0, 4);
    Agrega_LE(bytes, tam_pixeles, 4);
    Agrega_LE(bytes, 2835, 4); // 72 dots per inch
    Agrega_LE(bytes, 2835, 4);
    // Palette colours used and important: 0, as no palette is written.
    Agrega_LE(bytes, 0, 4);
    Agrega_LE(bytes, 0, 4);
    // Rows are walked from the bottom up to match the positive height written above.
    for (int y = imagen.alto - 1; y >= 0; y--)
        Agrega_Fila_BGR(bytes, imagen, y, 4);
    return Escribe_Bytes(ruta, bytes);
}

bool Escribe_TGA(const std::string& ruta, const t_imagen& imagen) {
    if (imagen.canales != 3 && imagen.canales != 4) return false;
    // No identifier, no colour map, type 2 (uncompressed true colour), origin at 0, 0.
    std::vector<unsigned char> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Agrega_LE(bytes, imagen.ancho, 2);
    Agrega_LE(bytes, imagen.alto, 2);
    // Pixel depth: 24 or 32.
    bytes.push_back(static_cast<unsigned char>(imagen.canales * 8));
    // Descriptor: the alpha bits per pixel, and bit 5 for the top row first.
    bytes.push_back(static_cast<unsigned char>((imagen.canales == 4 ? 8 : 0) | 0x20));
    // Top row first, as set by bit 5 of the descriptor, and no row padding.
    for (int y = 0; y < imagen.alto; y++)
        Agrega_Fila_BGR(bytes, imagen, y, 1);
    return Escribe_Bytes(ruta, bytes);
}

bool Escribe_Bytes(const std::string& ruta, const std::vector<unsigned char>& bytes) {
    FILE* f = Abre_Temporal(ruta);
    if (!f) return false;
    // An empty vector's data() may be null, which fwrite must not be given even for 0 bytes.
    bool bien = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return Cierra_Temporal(f, ruta, bien);
}

std::vector<unsigned char> Lee_Bytes(const std::string& ruta) {
    std::vector<unsigned char> bytes;
    FILE* f = fopen(ruta.c_str(), "rb");
    if (!f) return bytes;
    unsigned char bloque[65536];
    size_t n;
    while ((n = fread(bloque, 1, sizeof bloque, f)) > 0) bytes.insert(bytes.end(), bloque, bloque + n);
    fclose(f);
    return bytes;
}
