// Mosaico: the solid-colour fixture font and its reader.
#include "Mosaico.h"

#include <cstdlib>
#include <map>

// Red and green steps of 16 leave room for a framebuffer with fewer than 8 bits a channel.
t_rgba Color_Celda(int n) {
    return {16 * (n % 16) + 8, 16 * (n / 16) + 8, 255, 255};
}

t_imagen Imagen_Mosaico(int lado) {
    t_imagen imagen(lado, lado, 3);
    const int celda = lado / 16;
    for (int y = 0; y < lado; y++) {
        for (int x = 0; x < lado; x++) {
            t_rgba c = Color_Celda(std::min(y / celda, 15) * 16 + std::min(x / celda, 15));
            unsigned char* p = imagen.en(x, y);
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
        }
    }
    return imagen;
}

std::string Ruta_Mosaico(int lado) {
    static std::map<int, std::string> rutas;
    auto it = rutas.find(lado);
    if (it != rutas.end()) return it->second;
    std::string ruta = Directorio_Temporal() + "/mosaico_" + std::to_string(lado) + ".png";
    if (!Escribe_PNG(ruta, Imagen_Mosaico(lado))) ADD_FAILURE() << "cannot write " << ruta;
    rutas[lado] = ruta;
    return ruta;
}

std::string Lee_Texto(int x, int y, int tam, int maximo) {
    const int avance = static_cast<int>(tam * 0.8f);
    const int fila = ALTO_VENTANA - y - tam / 2;
    std::string texto;
    for (int i = 0; i < maximo; i++) {
        // The middle of the part of the glyph that the next one does not cover.
        const int columna = x + i * avance + avance / 2;
        if (columna >= ANCHO_VENTANA) break;
        t_rgba p = Lee_Pixel(columna, fila);
        if (p.b < 200) break;
        const int c = p.r / 16, r = p.g / 16;
        if (std::abs(p.r - (16 * c + 8)) > 4 || std::abs(p.g - (16 * r + 8)) > 4) break;
        texto += static_cast<char>(r * 16 + c);
    }
    return texto;
}
