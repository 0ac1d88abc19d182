// Horneado_PNG: the baker's picture turned over and handed to the PNG writer.
#include "Horneado_PNG.h"

#include "Escritura_Imagenes.h"
#include "Horneado.h"

#include <algorithm>
#include <cstdio>

static const char* const FALLA_PNG = "Falla Horneado: ";

// Turns the picture so that its top row comes first, then writes it.
bool Escribe_PNG_Horneado(const c_horneador& h, const char* ruta) {
    if (h.pixeles.empty()) {
        fprintf(stderr, "%ssin imagen que escribir en %s\n", FALLA_PNG, ruta);
        fflush(stderr);
        return false;
    }
    t_imagen imagen(h.ancho, h.alto, 4);
    const size_t fila = static_cast<size_t>(h.ancho) * 4;
    for (int y = 0; y < h.alto; y++)
        std::copy_n(&h.pixeles[(h.alto - 1 - y) * fila], fila, imagen.en(0, y));
    if (!Escribe_PNG(ruta, imagen)) {
        fprintf(stderr, "%sno se pudo escribir %s\n", FALLA_PNG, ruta);
        fflush(stderr);
        return false;
    }
    return true;
}
