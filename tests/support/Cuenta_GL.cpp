// Cuenta_GL: counts the frames a program presents and the OpenGL textures and display lists it
// has alive, loaded into it with LD_PRELOAD.
//
// The end-to-end tests wait on the frame count (a frame presented, not a time, so that they hold
// on a loaded machine); the reliability tests read the object counts too.
//
// The program's own calls of glGenTextures, glDeleteTextures, glGenLists and glDeleteLists reach
// these wrappers first (they come before libGL in the symbol search); each wrapper notes which
// names were made or deleted and calls the real function. After every SDL_GL_SwapBuffers the
// counts are written to the file named by IMPOSTORES_CUENTA_GL, and at the first SDL_Quit (the
// frame controller's destructor, when the context is about to go) they are written once more as
// the counts at exit. Names that OpenGL would create implicitly (a name bound or compiled without
// being generated) are not counted: the program generates every name it uses.
//
// The file, rewritten whole each time (written beside it and renamed, so a reader never sees half
// of it), holds lines "name value": pid, cuadros (frames presented), texturas, listas, and after
// SDL_Quit cierre_texturas and cierre_listas.
//
// Needs: libdl (dlsym with RTLD_NEXT), OpenGL and SDL 1.2 symbols in the program it is loaded into.
#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <set>
#include <string>
#include <unistd.h>

//----------------------------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------------------------

struct t_cuenta {
    std::set<GLuint> texturas;
    std::set<GLuint> listas;
    unsigned long cuadros = 0;
    bool cerrado = false;
    long cierre_texturas = -1, cierre_listas = -1;
};

// Made on first use and never destroyed: the program's atexit handlers (SDL_Quit among them) may
// run after this library's static destructors.
static t_cuenta& Cuenta() {
    static t_cuenta* cuenta = new t_cuenta;
    return *cuenta;
}

// The next definition of a symbol after this library's: the real one.
template <typename F> static F Real(const char* nombre) {
    void* f = dlsym(RTLD_NEXT, nombre);
    if (f == nullptr) {
        fprintf(stderr, "Cuenta_GL: %s not found\n", nombre);
        abort();
    }
    return reinterpret_cast<F>(f);
}

//----------------------------------------------------------------------------------------------
// Report
//----------------------------------------------------------------------------------------------

// Rewrites the report file, if one is named.
static void Escribe_Informe() {
    const char* ruta = getenv("IMPOSTORES_CUENTA_GL");
    if (ruta == nullptr) return;
    const t_cuenta& c = Cuenta();
    const std::string temporal = std::string(ruta) + ".tmp";
    FILE* f = fopen(temporal.c_str(), "w");
    if (f == nullptr) return;
    fprintf(f, "pid %ld\ncuadros %lu\ntexturas %zu\nlistas %zu\n", static_cast<long>(getpid()),
            c.cuadros, c.texturas.size(), c.listas.size());
    if (c.cerrado)
        fprintf(f, "cierre_texturas %ld\ncierre_listas %ld\n", c.cierre_texturas, c.cierre_listas);
    fclose(f);
    rename(temporal.c_str(), ruta);
}

//----------------------------------------------------------------------------------------------
// Wrappers
//----------------------------------------------------------------------------------------------

extern "C" {

// Notes the texture names made.
void glGenTextures(GLsizei n, GLuint* nombres) {
    static auto real = Real<void (*)(GLsizei, GLuint*)>("glGenTextures");
    real(n, nombres);
    for (GLsizei i = 0; i < n; i++)
        if (nombres[i] != 0) Cuenta().texturas.insert(nombres[i]);
}

// Forgets the texture names deleted.
void glDeleteTextures(GLsizei n, const GLuint* nombres) {
    static auto real = Real<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
    for (GLsizei i = 0; i < n; i++)
        Cuenta().texturas.erase(nombres[i]);
    real(n, nombres);
}

// Notes the display lists made.
GLuint glGenLists(GLsizei rango) {
    static auto real = Real<GLuint (*)(GLsizei)>("glGenLists");
    const GLuint base = real(rango);
    // 0 means OpenGL made none.
    for (GLsizei i = 0; base != 0 && i < rango; i++)
        Cuenta().listas.insert(base + static_cast<GLuint>(i));
    return base;
}

// Forgets the display lists deleted.
void glDeleteLists(GLuint lista, GLsizei rango) {
    static auto real = Real<void (*)(GLuint, GLsizei)>("glDeleteLists");
    for (GLsizei i = 0; i < rango; i++)
        Cuenta().listas.erase(lista + static_cast<GLuint>(i));
    real(lista, rango);
}

// Counts the frame presented and reports.
void SDL_GL_SwapBuffers(void) {
    static auto real = Real<void (*)(void)>("SDL_GL_SwapBuffers");
    real();
    Cuenta().cuadros++;
    Escribe_Informe();
}

// Reports the counts at the first shut-down of SDL, which takes the OpenGL context with it.
void SDL_Quit(void) {
    static auto real = Real<void (*)(void)>("SDL_Quit");
    t_cuenta& c = Cuenta();
    // The first call is the one that takes the context away; later ones (atexit) change nothing.
    if (!c.cerrado) {
        c.cerrado = true;
        c.cierre_texturas = static_cast<long>(c.texturas.size());
        c.cierre_listas = static_cast<long>(c.listas.size());
        Escribe_Informe();
    }
    real();
}
}
