// Contexto_OSMesa: an OpenGL context without a display, drawn by Mesa into memory.
//
// A batch tool bakes with no X server: c_contexto_osmesa makes an RGBA context with a depth
// buffer of the size it is asked for and makes it current. The baker draws its pictures in the
// buffer's lower-left corner and refuses bigger ones, so it is given the same size. The program
// that uses it must take its gl* entry points from libOSMesa, which the build arranges by linking
// it first.
//
// Needs: OSMesa.
#ifndef CONTEXTO_OSMESA_H
#define CONTEXTO_OSMESA_H

#include <vector>

class c_contexto_osmesa {
  public:
    c_contexto_osmesa();
    ~c_contexto_osmesa();
    c_contexto_osmesa(const c_contexto_osmesa&) = delete;
    c_contexto_osmesa& operator=(const c_contexto_osmesa&) = delete;

    // Makes the context and its ancho by alto colour buffer current. False, with one line on
    // standard error, when Mesa cannot make it.
    bool activa(int ancho, int alto);
    // Releases the context; nothing is current afterwards.
    void desactiva();

  private:
    void* contexto;
    std::vector<unsigned char> color;
};

#endif
