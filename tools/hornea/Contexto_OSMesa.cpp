// Contexto_OSMesa: the context made through OSMesaCreateContextExt, colour in a vector we own.
#include "Contexto_OSMesa.h"

#include <GL/osmesa.h>

#include <cstdio>

// Bits of depth the baker's two draws of a model need; the window asks for the same.
static const int BITS_PROFUNDIDAD = 24;

// No context until activa.
c_contexto_osmesa::c_contexto_osmesa() : contexto(nullptr) {}

// Leaves nothing current.
c_contexto_osmesa::~c_contexto_osmesa() {
    desactiva();
}

// RGBA colour, 24-bit depth, no stencil or accumulation: what the baker draws with.
bool c_contexto_osmesa::activa(int ancho, int alto) {
    desactiva();
    OSMesaContext c = OSMesaCreateContextExt(OSMESA_RGBA, BITS_PROFUNDIDAD, 0, 0, nullptr);
    if (c == nullptr) {
        fprintf(stderr, "Falla OSMesa: no se pudo crear el contexto sin pantalla\n");
        return false;
    }
    color.assign(static_cast<size_t>(ancho) * alto * 4, 0);
    if (!OSMesaMakeCurrent(c, color.data(), GL_UNSIGNED_BYTE, ancho, alto)) {
        fprintf(stderr, "Falla OSMesa: no se pudo activar un contexto de %d por %d\n", ancho, alto);
        OSMesaDestroyContext(c);
        return false;
    }
    contexto = c;
    return true;
}

// Destroys the context, if there is one.
void c_contexto_osmesa::desactiva() {
    if (contexto == nullptr) return;
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(contexto));
    contexto = nullptr;
}
