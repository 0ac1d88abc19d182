// Bench_Seleccion: how the picking's cost grows with the number of trees, and how it compares
// with the two classic ways of picking.
//
// The same tree field (the scene's own drawing, mode 3: one square per tree facing the screen)
// is drawn with N by N trees, N = 6, 12, 24 and 48, under the program's camera. Each frame is
// drawn with one of four pickings:
//   programa  the program's: two depth reads under the cursor around every tree;
//   ninguna   none: the floor that every picking adds to;
//   select    a selection-buffer pass (GL_SELECT) over a one-pixel pick region, then the frame;
//   color     a colour-ID pass scissored to the cursor's pixel with one pixel read, then the
//             frame.
// Besides its time per frame, each picking is checked at cursor positions where a tree is seen
// through a transparent gap of a nearer tree, and at positions where the nearest tree's own
// picture is seen: the counters give the share it picked right at each. The tree seen at each
// pixel is taken from a whole-window colour-ID frame; the positions over gaps are those where
// that frame differs from the same frame with the tree pictures made opaque.
#include "Soporte_Bench.h"

#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

enum { PROGRAMA, NINGUNA, SELECT, COLOR, NUMERO_METODOS };
static const char* const NOMBRES_METODOS[NUMERO_METODOS] = {"programa", "ninguna", "select",
                                                            "color"};

static const int MODO_CAMPO = 3;   // one square per tree, facing the screen
static const int POSICIONES = 24;  // cursor positions checked of each kind
static const int LADO_MAXIMO = 48; // largest field measured
static const int SIN_ARBOL = 0;    // the tree id of a pixel that shows no tree

// A fog that ends before the near plane gives every fragment the fog colour, and only the
// colour: the alpha test still cuts the pictures' transparent texels, as in the real frame.
static const float NIEBLA_INICIO_ID = -2.0f, NIEBLA_FIN_ID = -1.0f;

//----------------------------------------------------------------------------------------------
// Colour ids
//----------------------------------------------------------------------------------------------

// Bits of each colour channel of the window, read once.
static void Bits_Color(int bits[3]) {
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
}

// The colour that stands for id: its bits spread over the three channels, each value an exact
// level of the channel's depth so that it is stored and read back unchanged.
static void Color_De_Id(int id, const int bits[3], float color[4]) {
    for (int c = 0; c < 3; c++) {
        const int niveles = (1 << bits[c]) - 1;
        color[c] = static_cast<float>(id & niveles) / niveles;
        id >>= bits[c];
    }
    color[3] = 1.0f;
}

// The id of a colour read back as bytes.
static int Id_De_Color(const unsigned char* p, const int bits[3]) {
    int id = 0, desplazamiento = 0;
    for (int c = 0; c < 3; c++) {
        const int niveles = (1 << bits[c]) - 1;
        id |= static_cast<int>(std::lround(p[c] * niveles / 255.0)) << desplazamiento;
        desplazamiento += bits[c];
    }
    return id;
}

// Draws the scene with every fragment of tree k coloured as id k + 1 and everything else as
// no tree, inside the scissor box, and leaves the colours in the frame. The fog state, clear
// colour, dithering and scissor are restored by the caller's attribute pop.
static void Dibuja_Ids(t_escena& e) {
    int bits[3];
    Bits_Color(bits);
    glDisable(GL_DITHER);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, NIEBLA_INICIO_ID);
    glFogf(GL_FOG_END, NIEBLA_FIN_ID);
    float color[4];
    Color_De_Id(SIN_ARBOL, bits, color);
    glFogfv(GL_FOG_COLOR, color);
    Dibuja_Luz_Y_Suelo(e);
    const int arboles = Numero_Arboles(e);
    for (int k = 0; k < arboles; k++) {
        Color_De_Id(k + 1, bits, color);
        glFogfv(GL_FOG_COLOR, color);
        Dibuja_Arbol(e, k);
    }
}

static const GLbitfield ESTADO_IDS =
    GL_FOG_BIT | GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT | GL_ENABLE_BIT;

// The colour-ID picking: the scene in ids inside the cursor's pixel, one read, and that pixel
// cleared again for the frame. Returns the tree id under the cursor.
static int Pasada_Color(t_demo& d) {
    const int x = d.sdl->raton_x, y = ALTO_VENTANA - 1 - d.sdl->raton_y;
    glPushAttrib(ESTADO_IDS);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    Dibuja_Ids(d.escena);
    unsigned char p[4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glPopAttrib();
    int bits[3];
    Bits_Color(bits);
    // The frame is drawn over a cleared pixel, as if the pass had not been.
    glPushAttrib(GL_SCISSOR_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPopAttrib();
    return Id_De_Color(p, bits);
}

// Where the tree pictures' texels take their alpha from: GL_ALPHA as loaded, GL_ONE opaque.
static void Alfa_Arboles(t_escena& e, GLint alfa) {
    for (int i = 1; i < 7; i++) {
        glBindTexture(GL_TEXTURE_2D, e.texturas[i].id_textura);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, alfa);
    }
}

// The tree id seen at every pixel of the window, bottom row first. With opacos the tree
// pictures' alpha is taken as 1, so the nearest square wins wherever it stands.
static std::vector<int> Mapa_Ids(t_demo& d, bool opacos) {
    t_escena& e = d.escena;
    if (opacos) Alfa_Arboles(e, GL_ONE);
    d.sdl->empieza();
    glPushAttrib(ESTADO_IDS);
    Dibuja_Ids(e);
    std::vector<unsigned char> rgba(static_cast<size_t>(ANCHO_VENTANA) * ALTO_VENTANA * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ANCHO_VENTANA, ALTO_VENTANA, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPopAttrib();
    if (opacos) Alfa_Arboles(e, GL_ALPHA);
    int bits[3];
    Bits_Color(bits);
    std::vector<int> ids(static_cast<size_t>(ANCHO_VENTANA) * ALTO_VENTANA);
    for (size_t i = 0; i < ids.size(); i++)
        ids[i] = Id_De_Color(&rgba[i * 4], bits);
    return ids;
}

//----------------------------------------------------------------------------------------------
// Selection buffer
//----------------------------------------------------------------------------------------------

// Four words per hit: name count, nearest and farthest depth, the tree's name.
static GLuint buffer_seleccion[4 * LADO_MAXIMO * LADO_MAXIMO];

// The GL_SELECT picking: every tree named and drawn through a one-pixel pick region; the hit
// with the nearest depth is the tree picked. Returns its id, or no tree.
static int Pasada_Select(t_demo& d) {
    t_escena& e = d.escena;
    GLint vista[4];
    GLdouble proyeccion[16];
    glGetIntegerv(GL_VIEWPORT, vista);
    glGetDoublev(GL_PROJECTION_MATRIX, proyeccion);
    glSelectBuffer(sizeof buffer_seleccion / sizeof buffer_seleccion[0], buffer_seleccion);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPickMatrix(d.sdl->raton_x + 0.5, ALTO_VENTANA - 1 - d.sdl->raton_y + 0.5, 1.0, 1.0, vista);
    glMultMatrixd(proyeccion);
    glMatrixMode(GL_MODELVIEW);
    const int arboles = Numero_Arboles(e);
    for (int k = 0; k < arboles; k++) {
        glLoadName(k + 1);
        Dibuja_Arbol(e, k);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const GLint aciertos = glRenderMode(GL_RENDER);
    int id = SIN_ARBOL;
    GLuint mas_cerca = 0xFFFFFFFFu;
    const GLuint* h = buffer_seleccion;
    for (GLint i = 0; i < aciertos; i++) {
        const GLuint nombres = h[0];
        if (nombres > 0 && h[1] <= mas_cerca) {
            mas_cerca = h[1];
            id = static_cast<int>(h[3 + nombres - 1]);
        }
        h += 3 + nombres;
    }
    return id;
}

//----------------------------------------------------------------------------------------------
// Frames with each picking
//----------------------------------------------------------------------------------------------

// The id of the tree that the program's picking found in its last frame.
static int Id_Programa(const t_escena& e) {
    if (!e.hay_seleccion) return SIN_ARBOL;
    const float primero = -static_cast<float>(e.arboles_lado - 1);
    const int i = static_cast<int>(std::lround((e.seleccion_x - primero) / 2.0f));
    const int j = static_cast<int>(std::lround((e.seleccion_z - primero) / 2.0f));
    return i * e.arboles_lado + j + 1;
}

// Marks the picked tree for the outline, as the program's picking would.
static void Selecciona(t_escena& e, int id) {
    e.hay_seleccion = id != SIN_ARBOL;
    if (e.hay_seleccion) Posicion_Arbol(e, id - 1, e.seleccion_x, e.seleccion_z);
}

// The frame's pixels after a picking pass of another kind.
static void Termina_Frame(t_demo& d) {
    Dibuja_Escena_Sin_Lecturas(d.escena);
    Dibuja_Contorno(d.escena);
    Superpone_Info(d.sdl, d.fuente, d.escena.modo);
    glFinish();
}

// One frame with the picking given; returns the tree id picked (no tree for none).
static int Frame_Con(t_demo& d, int metodo) {
    switch (metodo) {
    case PROGRAMA:
        Frame_Completo(d);
        return Id_Programa(d.escena);
    case NINGUNA:
        Frame_Sin_Lecturas(d);
        return SIN_ARBOL;
    case SELECT: {
        d.sdl->empieza();
        const int id = Pasada_Select(d);
        Selecciona(d.escena, id);
        Termina_Frame(d);
        return id;
    }
    default: {
        d.sdl->empieza();
        const int id = Pasada_Color(d);
        Selecciona(d.escena, id);
        Termina_Frame(d);
        return id;
    }
    }
}

//----------------------------------------------------------------------------------------------
// Right or wrong
//----------------------------------------------------------------------------------------------

// Cursor positions (window pixels, bottom row first) of one kind and the tree seen at each.
struct t_posiciones {
    std::vector<int> pixeles, arboles;
};

// Up to POSICIONES pixels spread evenly over those that pass the test.
template <class F> static t_posiciones Elige(const std::vector<int>& visto, F pasa) {
    std::vector<int> todos;
    for (int i = 0; i < static_cast<int>(visto.size()); i++)
        if (pasa(i)) todos.push_back(i);
    t_posiciones p;
    const int n = std::min<int>(POSICIONES, static_cast<int>(todos.size()));
    for (int k = 0; k < n; k++) {
        const int i = todos[static_cast<size_t>(k) * todos.size() / n];
        p.pixeles.push_back(i);
        p.arboles.push_back(visto[i]);
    }
    return p;
}

// Share of the positions at which the picking finds the tree seen there; -1 with none.
static double Aciertos(t_demo& d, int metodo, const t_posiciones& p) {
    if (p.pixeles.empty()) return -1.0;
    int bien = 0;
    for (size_t k = 0; k < p.pixeles.size(); k++) {
        d.sdl->raton_x = p.pixeles[k] % ANCHO_VENTANA;
        d.sdl->raton_y = ALTO_VENTANA - 1 - p.pixeles[k] / ANCHO_VENTANA;
        bien += Frame_Con(d, metodo) == p.arboles[k];
    }
    return static_cast<double>(bien) / p.pixeles.size();
}

// The positions over gaps and over the nearest picture, per field size, found once.
struct t_prueba {
    t_posiciones huecos, llenos;
};

static const t_prueba& Prueba_Campo(t_demo& d) {
    static std::map<int, t_prueba> hechas;
    const int lado = d.escena.arboles_lado;
    auto h = hechas.find(lado);
    if (h != hechas.end()) return h->second;
    const std::vector<int> visto = Mapa_Ids(d, false), cercano = Mapa_Ids(d, true);
    t_prueba& p = hechas[lado];
    p.huecos =
        Elige(visto, [&](int i) { return cercano[i] != SIN_ARBOL && visto[i] != cercano[i]; });
    p.llenos = Elige(visto, [&](int i) { return visto[i] != SIN_ARBOL && visto[i] == cercano[i]; });
    return p;
}

//----------------------------------------------------------------------------------------------
// The benchmark
//----------------------------------------------------------------------------------------------

// Arguments: the picking, the field's side.
static void BM_Seleccion(benchmark::State& estado) {
    const int metodo = static_cast<int>(estado.range(0));
    t_demo& d = Demo();
    d.escena.arboles_lado = static_cast<int>(estado.range(1));
    d.escena.modo = MODO_CAMPO;
    d.escena.angulo = DOS_PI;
    Cursor_Sobre_Arbol(d);
    for (auto _ : estado)
        Frame_Con(d, metodo);
    estado.SetLabel(NOMBRES_METODOS[metodo]);
    estado.counters["arboles"] = Numero_Arboles(d.escena);
    if (metodo != NINGUNA) {
        const t_prueba& p = Prueba_Campo(d);
        estado.counters["huecos"] = static_cast<double>(p.huecos.pixeles.size());
        estado.counters["bien_en_huecos"] = Aciertos(d, metodo, p.huecos);
        estado.counters["bien_fuera"] = Aciertos(d, metodo, p.llenos);
        Cursor_Sobre_Arbol(d);
    }
}
BENCHMARK(BM_Seleccion)
    ->ArgNames({"metodo", "lado"})
    ->ArgsProduct({{PROGRAMA, NINGUNA, SELECT, COLOR}, {6, 12, 24, LADO_MAXIMO}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
