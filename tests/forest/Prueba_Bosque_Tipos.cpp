// The forest's kinds: any number of them, each an atlas of the octahedral library, with or
// without a model; a tree's foot and height from its model's box or, without one, from its
// atlas; each kind's own atlas and colour in every band; the refusals; and a forest drawn from an
// atlas file that the baking command wrote. Drawing is probed in the pixels read back.
#include "Archivo_Atlas.h"
#include "Bosque.h"
#include "Error_Estandar.h"
#include "Octaedrico.h"
#include "Programa.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The frame controller's clear colour, grey 0.7, as read back.
static const int GRIS = 179;

// The column model: a block standing from y = 2 to 6 in its own units, half a unit about the
// vertical axis, so that neither its foot nor its height is the box -1 to 1 the project's trees
// have.
static const float COLUMNA_MINIMO[3] = {-0.5f, 2.0f, -0.5f};
static const float COLUMNA_MAXIMO[3] = {0.5f, 6.0f, 0.5f};

// Flat colours of the columns, one per atlas.
static const float COLORES[][3] = {
    {0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.1f, 0.1f, 0.9f}, {0.9f, 0.9f, 0.1f}};
static const int COLUMNAS = sizeof COLORES / sizeof COLORES[0];

// Views and pixels of the columns' atlases: small cells, a column has little to show.
static const int VISTAS_COLUMNA = 8, CELDA_COLUMNA = 32;

// How far a picture's covered rows may stray from the foot's and the top's, as a share of the
// tree's height on screen: the views nearest the horizon are taken from 8 to 11 degrees above
// it (8 views a side), so a picture shows a little of the model's top and bottom (a box of
// depth d seen from e degrees above stands h cos e + d sin e tall), some 4 % of a column.
static const double DESVIO_VISTAS = 0.06;

// Where a tree of a test stands: straight ahead of an eye at the origin looking along +x from
// the height of the tree's middle.
static const float DISTANCIA = 30.0f, ESCALA = 3.0f;

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

// A display list of the column in a flat colour (drawn unlit, it shows that colour).
static unsigned int Lista_Columna(const float* color) {
    const unsigned int lista = glGenLists(1);
    const float* a = COLUMNA_MINIMO;
    const float* b = COLUMNA_MAXIMO;
    // The six faces, counter-clockwise seen from outside.
    const float caras[6][4][3] = {
        {{a[0], a[1], b[2]}, {b[0], a[1], b[2]}, {b[0], b[1], b[2]}, {a[0], b[1], b[2]}},
        {{b[0], a[1], a[2]}, {a[0], a[1], a[2]}, {a[0], b[1], a[2]}, {b[0], b[1], a[2]}},
        {{b[0], a[1], b[2]}, {b[0], a[1], a[2]}, {b[0], b[1], a[2]}, {b[0], b[1], b[2]}},
        {{a[0], a[1], a[2]}, {a[0], a[1], b[2]}, {a[0], b[1], b[2]}, {a[0], b[1], a[2]}},
        {{a[0], b[1], b[2]}, {b[0], b[1], b[2]}, {b[0], b[1], a[2]}, {a[0], b[1], a[2]}},
        {{a[0], a[1], a[2]}, {b[0], a[1], a[2]}, {b[0], a[1], b[2]}, {a[0], a[1], b[2]}}};
    glNewList(lista, GL_COMPILE);
    glColor3fv(color);
    glBegin(GL_QUADS);
    for (const auto& cara : caras)
        for (const auto& v : cara)
            glVertex3fv(v);
    glEnd();
    glEndList();
    return lista;
}

// The columns' lists and atlases, baked once for the whole program.
struct t_columnas {
    unsigned int listas[COLUMNAS];
    std::unique_ptr<c_atlas_octaedrico> atlas[COLUMNAS];
};

static t_columnas& Columnas() {
    static t_columnas c;
    if (!c.atlas[0]) {
        Ventana();
        Restablece_Estado();
        glDisable(GL_LIGHTING);
        for (int k = 0; k < COLUMNAS; k++) {
            c.listas[k] = Lista_Columna(COLORES[k]);
            c.atlas[k].reset(new c_atlas_octaedrico(VISTAS_COLUMNA, CELDA_COLUMNA));
            EXPECT_TRUE(Hornea_Tipo_Bosque(*c.atlas[k], c.listas[k], COLUMNA_MINIMO, COLUMNA_MAXIMO,
                                           nullptr));
        }
    }
    return c;
}

// Column k as a kind, with its model or its atlas alone.
static t_tipo_bosque Tipo_Columna(int k, bool con_modelo) {
    t_tipo_bosque t;
    t.atlas = Columnas().atlas[k].get();
    t.lista = con_modelo ? Columnas().listas[k] : 0;
    std::copy(COLUMNA_MINIMO, COLUMNA_MINIMO + 3, t.caja_minimo);
    std::copy(COLUMNA_MAXIMO, COLUMNA_MAXIMO + 3, t.caja_maximo);
    return t;
}

// In a namespace of this file's own: the forest's other test file has a t_imagen of its own, and
// two inline members of one name would be one function to the linker.
namespace {
// A frame's pixels, RGBA, bottom row first, and where they differ from the clear colour.
struct t_imagen {
    std::vector<unsigned char> rgba;
    const unsigned char* en(int x, int y) const { return &rgba[4 * (y * ANCHO_VENTANA + x)]; }
    bool cubierto(int x, int y) const {
        for (int c = 0; c < 3; c++)
            if (std::abs(en(x, y)[c] - GRIS) > 8) return true;
        return false;
    }
    // The covered pixels' bounding rows and columns; false when none is covered.
    bool caja(int* x0, int* y0, int* x1, int* y1) const {
        *x0 = *y0 = 1 << 30;
        *x1 = *y1 = -1;
        for (int y = 0; y < ALTO_VENTANA; y++)
            for (int x = 0; x < ANCHO_VENTANA; x++)
                if (cubierto(x, y)) {
                    *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
                    *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
                }
        return *x1 >= 0;
    }
};
} // namespace

// Clears, looks from the eye at the point, draws the forest unlit and reads the frame.
static t_imagen Dibuja(c_bosque& b, const float* ojo, const float* enfoque) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(ojo[0], ojo[1], ojo[2], enfoque[0], enfoque[1], enfoque[2], 0, 1, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    b.dibuja();
    t_imagen im;
    im.rgba = Lee_Rectangulo(ANCHO_VENTANA, ALTO_VENTANA);
    return im;
}

// Where the point lands in the window under the current matrices: column and row.
static void Proyecta(float x, float y, float z, double* px, double* py) {
    double modelo[16], proyeccion[16], pz;
    int vista[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelo);
    glGetDoublev(GL_PROJECTION_MATRIX, proyeccion);
    glGetIntegerv(GL_VIEWPORT, vista);
    gluProject(x, y, z, modelo, proyeccion, vista, px, py, &pz);
}

// Checks that the frame's trees cover from the foot's row to the top's, the tree standing at
// (x, 0, 0) of height alto: the rows projected within the share desvio of the tree's height on
// screen, and never less than 1.5 pixels.
static void Comprueba_Pie_Y_Altura(const t_imagen& im, float x, float alto, double desvio) {
    int x0, y0, x1, y1;
    ASSERT_TRUE(im.caja(&x0, &y0, &x1, &y1)) << "nothing drawn";
    double cx, pie, techo;
    Proyecta(x, 0.0f, 0.0f, &cx, &pie);
    Proyecta(x, alto, 0.0f, &cx, &techo);
    const double tolerancia = std::max(1.5, desvio * (techo - pie));
    EXPECT_NEAR(pie, y0, tolerancia) << "the lowest covered row is not the foot's";
    EXPECT_NEAR(techo, y1 + 1, tolerancia) << "the highest covered row is not the top's";
    EXPECT_NEAR(cx, 0.5 * (x0 + x1 + 1), tolerancia) << "not centred on the foot";
}

// A forest of its own on a land of 200 units, with the default bands and no fade.
static std::unique_ptr<c_bosque> Bosque_Vacio() {
    std::unique_ptr<c_bosque> b(new c_bosque(0, 1, 200.0f));
    b->fundido = 0.0f;
    return b;
}

//----------------------------------------------------------------------------------------------
// Where a tree stands and how tall
//----------------------------------------------------------------------------------------------

// A model whose box is not -1 to 1 stands on its box's bottom and is as tall as twice its scale,
// drawn as itself, as its pictures, or with no model at all as the pictures of its atlas.
struct t_caso_forma {
    const char* nombre;
    bool con_modelo;
    bool cerca; // within the true trees' band
    int banda;  // where it is drawn
};

TEST(Tipos, AKindStandsOnItsFootAndIsTwiceItsScaleTall) {
    static const t_caso_forma CASOS[] = {
        {"the true tree", true, true, BANDA_3D},
        {"its pictures", true, false, BANDA_OCTAEDRICA},
        {"no model: the atlas's pictures come nearer", false, true, BANDA_OCTAEDRICA},
    };
    Columnas();
    for (const t_caso_forma& caso : CASOS) {
        SCOPED_TRACE(caso.nombre);
        std::unique_ptr<c_bosque> b = Bosque_Vacio();
        ASSERT_TRUE(b->pon_tipos({Tipo_Columna(0, caso.con_modelo)}));
        ASSERT_TRUE(b->coloca({DISTANCIA, 0.0f, 0.0f}, {0}, {ESCALA}, {0.7f}));
        if (!caso.cerca) b->fin_banda[BANDA_3D] = 1.0f;
        const float ojo[3] = {0.0f, ESCALA, 0.0f}, enfoque[3] = {DISTANCIA, ESCALA, 0.0f};
        const t_imagen im = Dibuja(*b, ojo, enfoque);
        for (int k = 0; k < BANDAS_BOSQUE; k++)
            EXPECT_EQ(k == caso.banda ? 1 : 0, b->arboles_banda[k]) << "band " << k;
        // The true tree's nearest edge stands a unit nearer than its centre: 2 % taller.
        Comprueba_Pie_Y_Altura(im, DISTANCIA, 2.0f * ESCALA, DESVIO_VISTAS);
    }
}

//----------------------------------------------------------------------------------------------
// Any number of kinds
//----------------------------------------------------------------------------------------------

// One tree of each kind in a row across the view, each kind a column of its own colour: every
// tree shows its kind's colour where it stands, in every picture band and as a point, and each
// picture band is one call per kind.
struct t_caso_tipos {
    int tipos;
    int banda;
};

TEST(Tipos, EveryKindIsDrawnFromItsOwnAtlasInItsOwnColour) {
    static const t_caso_tipos CASOS[] = {{1, BANDA_OCTAEDRICA},
                                         {COLUMNAS, BANDA_OCTAEDRICA},
                                         {TIPOS_BOSQUE_MAXIMOS, BANDA_OCTAEDRICA},
                                         {COLUMNAS, BANDA_FOTO},
                                         {COLUMNAS, BANDA_PUNTOS}};
    Columnas();
    for (const t_caso_tipos& caso : CASOS) {
        SCOPED_TRACE(std::to_string(caso.tipos) + " kinds, band " + std::to_string(caso.banda));
        std::unique_ptr<c_bosque> b = Bosque_Vacio();
        std::vector<t_tipo_bosque> tipos;
        for (int k = 0; k < caso.tipos; k++)
            tipos.push_back(Tipo_Columna(k % COLUMNAS, true));
        ASSERT_TRUE(b->pon_tipos(tipos));
        // Side by side across the view, 3 units apart, 60 units ahead.
        std::vector<float> pos, esc, gir;
        std::vector<unsigned char> tip;
        for (int k = 0; k < caso.tipos; k++) {
            pos.insert(pos.end(), {60.0f, 0.0f, 3.0f * (k - 0.5f * (caso.tipos - 1))});
            tip.push_back(static_cast<unsigned char>(k));
            esc.push_back(ESCALA);
            gir.push_back(0.0f);
        }
        ASSERT_TRUE(b->coloca(pos, tip, esc, gir));
        std::fill(b->fin_banda, b->fin_banda + caso.banda, 1.0f);
        b->tamano_punto = 5.0f;
        const float ojo[3] = {0.0f, ESCALA, 0.0f}, enfoque[3] = {60.0f, ESCALA, 0.0f};
        const t_imagen im = Dibuja(*b, ojo, enfoque);
        EXPECT_EQ(caso.tipos, b->arboles_banda[caso.banda]);
        EXPECT_EQ(caso.banda == BANDA_PUNTOS ? 1 : caso.tipos, b->llamadas)
            << "one call a kind for pictures, one for all the points";
        for (int k = 0; k < caso.tipos; k++) {
            double px, py;
            Proyecta(pos[3 * k], ESCALA, pos[3 * k + 2], &px, &py);
            const unsigned char* p = im.en(static_cast<int>(px), static_cast<int>(py));
            const float* esperado = COLORES[k % COLUMNAS];
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(255.0f * esperado[c], p[c], 12.0f)
                    << "kind " << k << " at (" << px << ", " << py << "), channel " << c;
        }
    }
}

//----------------------------------------------------------------------------------------------
// Refusals
//----------------------------------------------------------------------------------------------

// Kinds a forest cannot draw with are refused whole, naming the kind and the reason, and the
// forest keeps drawing with the kinds it had.
struct t_caso_rechazo {
    const char* nombre;
    std::vector<t_tipo_bosque> (*tipos)();
    const char* mensaje;
};

static std::vector<t_tipo_bosque> Ninguno() {
    return {};
}
static std::vector<t_tipo_bosque> Demasiados() {
    return std::vector<t_tipo_bosque>(TIPOS_BOSQUE_MAXIMOS + 1, Tipo_Columna(0, true));
}
static std::vector<t_tipo_bosque> Sin_Atlas() {
    std::vector<t_tipo_bosque> t = {Tipo_Columna(0, true), Tipo_Columna(1, true)};
    t[1].atlas = nullptr;
    return t;
}
static std::vector<t_tipo_bosque> Atlas_Sin_Hornear() {
    static c_atlas_octaedrico nuevo(VISTAS_COLUMNA, CELDA_COLUMNA);
    std::vector<t_tipo_bosque> t = {Tipo_Columna(0, true), Tipo_Columna(1, false)};
    t[1].atlas = &nuevo;
    return t;
}
static std::vector<t_tipo_bosque> Modelo_Sin_Caja() {
    std::vector<t_tipo_bosque> t = {Tipo_Columna(0, true), t_tipo_bosque()};
    t[1].atlas = Columnas().atlas[1].get();
    t[1].lista = Columnas().listas[1];
    return t;
}
static std::vector<t_tipo_bosque> Caja_Plana() {
    std::vector<t_tipo_bosque> t = {Tipo_Columna(0, true), Tipo_Columna(1, true)};
    t[1].caja_maximo[1] = t[1].caja_minimo[1];
    return t;
}
static std::vector<t_tipo_bosque> Caja_Infinita() {
    std::vector<t_tipo_bosque> t = {Tipo_Columna(0, true), Tipo_Columna(1, true)};
    t[1].caja_maximo[1] = INFINITY;
    return t;
}
static std::vector<t_tipo_bosque> Menos_Que_Los_Arboles() {
    return {Tipo_Columna(0, true)};
}

TEST(Tipos, KindsThatCannotBeDrawnAreRefusedAndTheForestKeepsItsOwn) {
    static const t_caso_rechazo CASOS[] = {
        {"no kind", Ninguno, "Bosque: 0 tipos: se admiten de 1 a 16"},
        {"more kinds than the most", Demasiados, "Bosque: 17 tipos: se admiten de 1 a 16"},
        {"no atlas", Sin_Atlas, "Bosque: el tipo 1 no tiene atlas"},
        {"an atlas never baked", Atlas_Sin_Hornear,
         "Bosque: el atlas del tipo 1 no tiene imagen que dibujar"},
        {"a model given without its box", Modelo_Sin_Caja,
         "Bosque: la caja del modelo del tipo 1 no tiene altura"},
        {"a model's box without height", Caja_Plana,
         "Bosque: la caja del modelo del tipo 1 no tiene altura"},
        {"a model's box without end", Caja_Infinita,
         "Bosque: la caja del modelo del tipo 1 no tiene altura"},
        {"fewer kinds than the trees use", Menos_Que_Los_Arboles,
         "Bosque: hay arboles del tipo 1 y solo 1 tipos"},
    };
    Columnas();
    std::unique_ptr<c_bosque> b = Bosque_Vacio();
    ASSERT_TRUE(b->pon_tipos({Tipo_Columna(0, true), Tipo_Columna(1, true)}));
    ASSERT_TRUE(b->coloca({DISTANCIA, 0.0f, 0.0f}, {1}, {ESCALA}, {0.0f}));
    const float ojo[3] = {0.0f, ESCALA, 0.0f}, enfoque[3] = {DISTANCIA, ESCALA, 0.0f};
    for (const t_caso_rechazo& caso : CASOS) {
        SCOPED_TRACE(caso.nombre);
        {
            c_error_estandar error;
            EXPECT_FALSE(b->pon_tipos(caso.tipos()));
            EXPECT_NE(std::string::npos, error.texto().find(caso.mensaje)) << error.texto();
        }
        // Still kind 1, green, as a true tree.
        const t_imagen im = Dibuja(*b, ojo, enfoque);
        EXPECT_EQ(1, b->arboles_banda[BANDA_3D]);
        EXPECT_NEAR(255.0f * COLORES[1][1], im.en(ANCHO_VENTANA / 2, ALTO_VENTANA / 2)[1], 12.0f);
    }
    // With two kinds, a tree of a third is refused by name.
    c_error_estandar error;
    EXPECT_FALSE(b->coloca({0.0f, 0.0f, 0.0f}, {2}, {ESCALA}, {0.0f}));
    EXPECT_NE(std::string::npos,
              error.texto().find("Bosque: el arbol 0 es del tipo 2 y hay 2 tipos"))
        << error.texto();
    EXPECT_EQ(1, b->arboles());
}

//----------------------------------------------------------------------------------------------
// An atlas the baking command wrote
//----------------------------------------------------------------------------------------------

// The project's fir, baked by impostores-hornea from its OBJ file (8 by 8 views of 128 pixels,
// as the forest bakes its own) and loaded back, draws a
// forest: with the fir's display list as its model its pictures cover what the true fir covers;
// without a model its trees stand on their feet at their height, taken from the atlas.
TEST(Tipos, AForestDrawsAnAtlasTheBakingCommandWrote) {
    Ventana();
    Restablece_Estado();
    const std::string png = Directorio_Temporal() + "/abeto.png";
    const t_resultado r =
        Ejecuta_Programa(Directorio_Ejecucion(), {}, nullptr, LIMITE_CUELGUE_S, IMPOSTORES_HORNEA,
                         {Directorio_Ejecucion() + "/Modelos/Arbol_2.obj", "-o", png, "--vistas",
                          "8", "--celda", "128"});
    ASSERT_TRUE(r.termino && r.estado == 0) << r.error;
    c_atlas_octaedrico atlas(1, 1);
    ASSERT_TRUE(Carga_Atlas_Octaedrico((png.substr(0, png.size() - 4) + ".json").c_str(), atlas));

    c_textura_2D hoja;
    hoja.carga_2D(RUTA_HOJA, 1);
    const c_arbol_3D abeto(ARBOL_ABETO, SEMILLAS_ARBOL_3D[ARBOL_ABETO], &hoja);
    t_tipo_bosque con_modelo;
    con_modelo.atlas = &atlas;
    con_modelo.lista = abeto.lista;
    std::copy(abeto.caja_minimo, abeto.caja_minimo + 3, con_modelo.caja_minimo);
    std::copy(abeto.caja_maximo, abeto.caja_maximo + 3, con_modelo.caja_maximo);
    t_tipo_bosque sin_modelo;
    sin_modelo.atlas = &atlas;

    std::unique_ptr<c_bosque> b = Bosque_Vacio();
    ASSERT_TRUE(b->pon_tipos({con_modelo, sin_modelo}));
    const float ojo[3] = {0.0f, 4.0f, 0.0f}, enfoque[3] = {25.0f, 4.0f, 0.0f};
    for (float giro : {0.0f, 2.0f}) {
        SCOPED_TRACE("turn " + std::to_string(giro));
        ASSERT_TRUE(b->coloca({25.0f, 0.0f, 0.0f}, {0}, {4.0f}, {giro}));
        const t_imagen verdad = Dibuja(*b, ojo, enfoque);
        ASSERT_EQ(1, b->arboles_banda[BANDA_3D]);
        b->fin_banda[BANDA_3D] = 1.0f;
        const t_imagen foto = Dibuja(*b, ojo, enfoque);
        ASSERT_EQ(1, b->arboles_banda[BANDA_OCTAEDRICA]);
        b->fin_banda[BANDA_3D] = 40.0f;
        long ambos = 0, alguno = 0;
        for (int y = 0; y < ALTO_VENTANA; y++)
            for (int x = 0; x < ANCHO_VENTANA; x++) {
                ambos += verdad.cubierto(x, y) && foto.cubierto(x, y);
                alguno += verdad.cubierto(x, y) || foto.cubierto(x, y);
            }
        ASSERT_GT(alguno, 0);
        EXPECT_GE(static_cast<double>(ambos) / alguno, 0.75)
            << "coverage IoU of the loaded atlas's picture against the true fir";

        ASSERT_TRUE(b->coloca({25.0f, 0.0f, 0.0f}, {1}, {4.0f}, {giro}));
        const t_imagen sola = Dibuja(*b, ojo, enfoque);
        ASSERT_EQ(1, b->arboles_banda[BANDA_OCTAEDRICA]) << "no model: pictures even this near";
        Comprueba_Pie_Y_Altura(sola, 25.0f, 8.0f, DESVIO_VISTAS);
    }
}
