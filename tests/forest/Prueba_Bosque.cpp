// The forest: placement from its number, culling by the view and the distance limit, bands by
// distance, the cross-fade between bands, the octahedral pictures against the true tree (their
// outline, and their brightness baked under the scene's light), the batches, and the kinds: any
// number of them, with or without a model, a model's foot and height from its box, and the
// refusals. Drawing is probed in the pixels read back.
#include "Apariencia.h"
#include "Bosque.h"
#include "Error_Estandar.h"
#include "Luces.h"
#include "Octaedrico.h"
#include "Pruebas_GL.h"
#include "Receta_Atlas.h"
#include "Texturas_2D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

//----------------------------------------------------------------------------------------------
// Placement
//----------------------------------------------------------------------------------------------

TEST(Colocacion, TheSameNumberGivesTheSameForestAndAnotherNumberAnother) {
    const int n = 5000;
    const c_bosque a(n, 7, Lado_Bosque(n)), b(n, 7, Lado_Bosque(n)), c(n, 8, Lado_Bosque(n));
    ASSERT_EQ(n, a.arboles());
    EXPECT_EQ(a.posicion, b.posicion);
    EXPECT_EQ(a.tipo, b.tipo);
    EXPECT_EQ(a.escala, b.escala);
    EXPECT_EQ(a.giro, b.giro);
    EXPECT_EQ(a.primero, b.primero);
    EXPECT_NE(a.posicion, c.posicion) << "another number, another forest";
}

TEST(Colocacion, EveryTreeStandsOnTheLandInItsOwnCell) {
    const int n = 20000;
    const c_bosque b(n, 3, Lado_Bosque(n));
    ASSERT_EQ(static_cast<size_t>(b.celdas_lado * b.celdas_lado + 1), b.primero.size());
    EXPECT_EQ(0, b.primero.front());
    EXPECT_EQ(n, b.primero.back());
    const float mitad = 0.5f * b.lado;
    for (int cz = 0; cz < b.celdas_lado; cz++) {
        for (int cx = 0; cx < b.celdas_lado; cx++) {
            const int c = cz * b.celdas_lado + cx;
            for (int t = b.primero[c]; t < b.primero[c + 1]; t++) {
                const float x = b.posicion[3 * t], z = b.posicion[3 * t + 2];
                ASSERT_GE(x, -mitad + cx * b.lado_celda - 1e-3f) << "tree " << t << " cell " << c;
                ASSERT_LE(x, -mitad + (cx + 1) * b.lado_celda + 1e-3f) << "tree " << t;
                ASSERT_GE(z, -mitad + cz * b.lado_celda - 1e-3f) << "tree " << t;
                ASSERT_LE(z, -mitad + (cz + 1) * b.lado_celda + 1e-3f) << "tree " << t;
                ASSERT_EQ(0.0f, b.posicion[3 * t + 1]) << "on the ground";
                ASSERT_LT(b.tipo[t], TIPOS_ARBOL_3D);
                ASSERT_GT(b.escala[t], 0.0f);
            }
        }
    }
}

TEST(Colocacion, ThreeKindsDensityVariesAndClearingsStandEmpty) {
    const int n = 100000;
    const c_bosque b(n, 25, Lado_Bosque(n));
    int por_tipo[TIPOS_ARBOL_3D] = {};
    for (unsigned char t : b.tipo)
        por_tipo[t]++;
    for (int k = 0; k < TIPOS_ARBOL_3D; k++)
        EXPECT_GT(por_tipo[k], n / 10) << "kind " << k << " is " << por_tipo[k] << " of " << n;
    // Trees per cell away from the land's border (whose cells may be cut short).
    std::vector<double> cuentas;
    int vacias = 0;
    for (int cz = 1; cz < b.celdas_lado - 1; cz++)
        for (int cx = 1; cx < b.celdas_lado - 1; cx++) {
            const int c = cz * b.celdas_lado + cx;
            cuentas.push_back(b.primero[c + 1] - b.primero[c]);
            vacias += cuentas.back() == 0;
        }
    double media = 0.0, var = 0.0;
    for (double c : cuentas)
        media += c / cuentas.size();
    for (double c : cuentas)
        var += (c - media) * (c - media) / cuentas.size();
    // Trees spread evenly at random would vary by about the square root of the mean.
    EXPECT_GT(std::sqrt(var), 2.0 * std::sqrt(media))
        << "mean " << media << " trees a cell, deviation " << std::sqrt(var);
    EXPECT_GT(vacias, 0) << "no empty cell: no clearing among " << cuentas.size() << " cells";
}

// Trees given by hand are grouped by cell whatever their order; a list with a bad tree is
// refused whole, with a message, and the forest stays as it was.
TEST(Colocacion, TreesGivenByHandAreGroupedByCellAndBadListsRefused) {
    c_bosque b(0, 1, 100.0f);
    // Feet at x = 40, -40, 0 (cells at the far, near and middle columns of row z = 0).
    ASSERT_TRUE(b.coloca({40, 0, 0, -40, 0, 0, 0, 0, 0}, {0, 1, 2}, {1, 2, 3}, {0.1f, 0.2f, 0.3f}));
    ASSERT_EQ(3, b.arboles());
    EXPECT_EQ(-40.0f, b.posicion[0]) << "the westmost cell first";
    EXPECT_EQ(1, b.tipo[0]);
    EXPECT_EQ(2.0f, b.escala[0]);
    EXPECT_EQ(0.2f, b.giro[0]);
    EXPECT_EQ(40.0f, b.posicion[6]);
    struct t_caso {
        const char* nombre;
        std::vector<float> pos;
        std::vector<unsigned char> tipo;
        std::vector<float> escala;
        const char* mensaje;
    } casos[] = {
        {"off the land",
         {0, 0, 0, 60, 0, 0},
         {0, 0},
         {1, 1},
         "el arbol 1 esta fuera del terreno (60, 0), de 100 de lado\n"},
        {"a kind beyond the most a forest takes",
         {0, 0, 0},
         {TIPOS_BOSQUE_MAXIMOS},
         {1},
         "el arbol 0 es del tipo 16 y hay 16 tipos\n"},
        {"a scale of zero, the third tree",
         {0, 0, 0, 1, 0, 1, 2, 0, 2},
         {0, 0, 0},
         {1, 1, 0},
         "el arbol 2 tiene escala 0, fuera de"},
        {"positions for two trees, one kind",
         {0, 0, 0, 1, 0, 1},
         {0},
         {1},
         "listas de longitudes distintas"},
    };
    for (const t_caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        c_error_estandar error;
        EXPECT_FALSE(
            b.coloca(caso.pos, caso.tipo, caso.escala, std::vector<float>(caso.tipo.size(), 0.0f)));
        // One line, naming the tree and the reason.
        const std::string texto = error.texto();
        EXPECT_EQ(0u, texto.rfind(std::string("Bosque: ") + caso.mensaje, 0)) << texto;
        EXPECT_EQ(1, std::count(texto.begin(), texto.end(), '\n')) << texto;
        EXPECT_EQ(3, b.arboles()) << "the forest changed";
    }
}

// Lands that cannot hold the trees asked for, or that are no land at all, still give a forest at
// once, with a line that says why it has fewer trees or another side.
struct t_caso_terreno {
    const char* nombre;
    int arboles;
    float lado;
    bool sendero; // the path's trail kept free
    float lado_hecho;
    int arboles_hechos;
    const char* mensaje;
    int lineas; // on standard error: one a fault
};

TEST(Colocacion, LandsThatCannotHoldTheTreesEndAtOnceWithALine) {
    static const t_caso_terreno CASOS[] = {
        {"a land narrower than the trail", 1, 10.0f, true, 10.0f, 0,
         "el terreno solo tiene sitio para 0 de 1 arboles", 1},
        {"no side: a side of 1, under the trail", 5, 0.0f, true, 1.0f, 0,
         "el lado 0 no es valido; el terreno tiene 1 de lado", 2},
        {"a negative side", 5, -3.0f, false, 1.0f, 5, "el lado -3 no es valido", 1},
        {"a side that is not a number", 5, NAN, false, 1.0f, 5, "el lado nan no es valido", 1},
        {"a side of ten million", 1000, 1e7f, false, LADO_BOSQUE_MAXIMO, 1000,
         "el lado 1e+07 pasa del mayor; el terreno tiene 20000 de lado", 1},
        {"an infinite side", 1000, INFINITY, false, LADO_BOSQUE_MAXIMO, 1000,
         "el lado inf pasa del mayor", 1},
        {"800 million trees", 800000000, 100.0f, false, 100.0f, 0,
         "800000000 arboles pasan de 10000000; no se coloca ninguno", 1},
    };
    for (const t_caso_terreno& caso : CASOS) {
        SCOPED_TRACE(caso.nombre);
        c_error_estandar error;
        t_colocacion_bosque colocacion;
        if (caso.sendero) colocacion.libre = En_Sendero_Bosque;
        const c_bosque b(caso.arboles, 1, caso.lado, colocacion);
        EXPECT_EQ(caso.lado_hecho, b.lado);
        EXPECT_EQ(caso.arboles_hechos, b.arboles());
        const std::string texto = error.texto();
        EXPECT_NE(std::string::npos, texto.find(std::string("Bosque: ") + caso.mensaje)) << texto;
        EXPECT_EQ(caso.lineas, std::count(texto.begin(), texto.end(), '\n')) << texto;
    }
}

// A foot, a scale or a turn that no tree can have is refused by name, the forest unchanged.
struct t_caso_absurdo {
    const char* nombre;
    float y, escala, giro;
    const char* mensaje;
};

TEST(Colocacion, FeetScalesAndTurnsNoTreeCanHaveAreRefused) {
    static const t_caso_absurdo CASOS[] = {
        {"a foot at a height that is not a number", NAN, 1.0f, 0.0f,
         "el arbol 0 tiene el pie a la altura nan"},
        {"a foot at an infinite height", INFINITY, 1.0f, 0.0f,
         "el arbol 0 tiene el pie a la altura inf"},
        {"a scale that is not a number", 0.0f, NAN, 0.0f, "el arbol 0 tiene escala nan"},
        {"an infinite scale", 0.0f, INFINITY, 0.0f, "el arbol 0 tiene escala inf"},
        {"a scale of 1e-45", 0.0f, 1e-45f, 0.0f, "el arbol 0 tiene escala 1.4013e-45"},
        {"a turn that is not a number", 0.0f, 1.0f, NAN, "el arbol 0 tiene giro nan"},
        {"an infinite turn", 0.0f, 1.0f, -INFINITY, "el arbol 0 tiene giro -inf"},
    };
    c_bosque b(0, 1, 100.0f);
    ASSERT_TRUE(b.coloca({1, 0, 1}, {0}, {1}, {0}));
    for (const t_caso_absurdo& caso : CASOS) {
        SCOPED_TRACE(caso.nombre);
        c_error_estandar error;
        EXPECT_FALSE(b.coloca({0.0f, caso.y, 0.0f}, {0}, {caso.escala}, {caso.giro}));
        EXPECT_NE(std::string::npos, error.texto().find(std::string("Bosque: ") + caso.mensaje))
            << error.texto();
        ASSERT_EQ(1, b.arboles());
        EXPECT_EQ(1.0f, b.posicion[0]) << "the forest changed";
    }
}

// The constructor draws as many kinds as it is asked for, each somewhere; the project's three
// by default.
TEST(Colocacion, TheNumberOfKindsIsTheCallers) {
    const int n = 20000;
    for (int tipos : {1, 3, 5, TIPOS_BOSQUE_MAXIMOS}) {
        SCOPED_TRACE(std::to_string(tipos) + " kinds");
        t_colocacion_bosque colocacion;
        colocacion.tipos = tipos;
        const c_bosque b(n, 4, Lado_Bosque(n), colocacion);
        std::vector<int> por_tipo(256, 0);
        for (unsigned char t : b.tipo)
            por_tipo[t]++;
        for (int k = 0; k < 256; k++)
            EXPECT_EQ(k<tipos, por_tipo[k]> 0) << "kind " << k << ": " << por_tipo[k] << " trees";
    }
}

// The walk of the fixed path goes along the scene's trail: a forest that keeps the trail free
// has no trunk within reach of the eye; one that does not (the trail is an option) has.
TEST(Colocacion, TheWalkOfThePathKeepsClearOfTrunksWhereTheTrailIsKeptFree) {
    const int n = 100000;
    t_colocacion_bosque con_sendero;
    con_sendero.libre = En_Sendero_Bosque;
    const c_bosque b(n, 25, Lado_Bosque(n), con_sendero), sin_sendero(n, 25, Lado_Bosque(n));
    for (const c_bosque* bosque : {&b, &sin_sendero}) {
        float cercano = 1e9f;
        for (int k = 0; k <= 600; k++) {
            float ojo[3], enfoque[3];
            Camino_Bosque(0.6f * k / 600, ojo, enfoque);
            ASSERT_LT(ojo[1], 2.0f) << "still walking at t = " << 0.6f * k / 600;
            for (int t = 0; t < n; t++) {
                const float dx = bosque->posicion[3 * t] - ojo[0];
                const float dz = bosque->posicion[3 * t + 2] - ojo[2];
                cercano = std::min(cercano, dx * dx + dz * dz);
            }
        }
        if (bosque == &b)
            EXPECT_GT(std::sqrt(cercano), 6.0f) << "a trunk this near the walk";
        else
            EXPECT_LT(std::sqrt(cercano), 2.0f) << "no tree on the trail without the option";
    }
}

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

// The frame controller's clear colour, grey 0.7, as read back.
static const int GRIS = 179;

// One tree placed by hand, its foot at (x, 0, z).
struct t_arbol {
    float x, z;
    int tipo;
    float escala, giro;
};

// The true trees and a forest baked from them, made once for the whole program.
struct t_recursos {
    c_textura_2D* hoja;
    c_arbol_3D* arboles[TIPOS_ARBOL_3D];
    c_luz* luz;
    c_bosque* bosque;
};

static t_recursos& Recursos() {
    static t_recursos r = {};
    if (r.bosque == nullptr) {
        Ventana();
        Restablece_Estado();
        r.hoja = new c_textura_2D;
        r.hoja->carga_2D(RUTA_HOJA, 1);
        for (int k = 0; k < TIPOS_ARBOL_3D; k++)
            r.arboles[k] = new c_arbol_3D(k, SEMILLAS_ARBOL_3D[k], r.hoja);
        r.luz = new c_luz;
        Prepara_Luz_Bosque(*r.luz);
        r.luz->direccional(GL_LIGHT0);
        r.bosque = new c_bosque(0, 1, 2000.0f);
        EXPECT_TRUE(r.bosque->hornea(r.arboles, r.luz));
    }
    return r;
}

// A frame's pixels, RGB, bottom row first.
struct t_imagen {
    std::vector<unsigned char> rgb;
    unsigned char at(int x, int y, int c) const { return rgb[3 * (y * ANCHO_VENTANA + x) + c]; }
    bool cubierto(int x, int y) const {
        for (int c = 0; c < 3; c++)
            if (std::abs(at(x, y, c) - GRIS) > 8) return true;
        return false;
    }
    long cubiertos() const {
        long n = 0;
        for (int y = 0; y < ALTO_VENTANA; y++)
            for (int x = 0; x < ANCHO_VENTANA; x++)
                n += cubierto(x, y);
        return n;
    }
};

class Dibujo : public ::testing::Test {
  protected:
    c_bosque* bosque = nullptr;

    void SetUp() override {
        bosque = Recursos().bosque;
        Restablece_Estado();
        // The defaults, for every case to change as it needs.
        const c_bosque nuevo(0, 1, 1.0f);
        std::copy(nuevo.fin_banda, nuevo.fin_banda + BANDAS_BOSQUE, bosque->fin_banda);
        bosque->fundido = nuevo.fundido;
    }

    // Puts the given trees in place of the forest's.
    void Coloca(const std::vector<t_arbol>& arboles) {
        std::vector<float> pos, esc, gir;
        std::vector<unsigned char> tip;
        for (const t_arbol& a : arboles) {
            pos.insert(pos.end(), {a.x, 0.0f, a.z});
            tip.push_back(static_cast<unsigned char>(a.tipo));
            esc.push_back(a.escala);
            gir.push_back(a.giro);
        }
        ASSERT_TRUE(bosque->coloca(pos, tip, esc, gir));
    }

    // Clears, looks from the eye at the point, lights, draws the forest and reads the frame.
    t_imagen Dibuja(const float* ojo, const float* enfoque) {
        return Dibuja_Bosque(*bosque, ojo, enfoque);
    }

    // The same with another forest.
    t_imagen Dibuja_Bosque(c_bosque& b, const float* ojo, const float* enfoque) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(ojo[0], ojo[1], ojo[2], enfoque[0], enfoque[1], enfoque[2], 0, 1, 0);
        Recursos().luz->posiciona();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        b.dibuja();
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        t_imagen im;
        im.rgb.resize(3 * ANCHO_VENTANA * ALTO_VENTANA);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, ANCHO_VENTANA, ALTO_VENTANA, GL_RGB, GL_UNSIGNED_BYTE, im.rgb.data());
        return im;
    }

    // One tree d units ahead of an eye at the tree's centre height, looking at it along +x.
    t_imagen Un_Arbol_A(float d, int tipo = ARBOL_FRONDOSO, float giro = 0.0f) {
        const float escala = 4.0f;
        Coloca({{d, 0.0f, tipo, escala, giro}});
        const float ojo[3] = {0.0f, escala, 0.0f}, enfoque[3] = {d, escala, 0.0f};
        return Dibuja(ojo, enfoque);
    }

    int Dibujados() const {
        int n = 0;
        for (int k = 0; k < BANDAS_BOSQUE; k++)
            n += bosque->arboles_banda[k];
        return n;
    }
};

// Coverage IoU of two frames: pixels covered in both over pixels covered in either.
static double IoU(const t_imagen& a, const t_imagen& b) {
    long ambos = 0, alguno = 0;
    for (int y = 0; y < ALTO_VENTANA; y++)
        for (int x = 0; x < ANCHO_VENTANA; x++) {
            const bool ca = a.cubierto(x, y), cb = b.cubierto(x, y);
            ambos += ca && cb;
            alguno += ca || cb;
        }
    return alguno == 0 ? 0.0 : static_cast<double>(ambos) / alguno;
}

// Eye at tree-centre height at the origin, looking along +x: half the horizontal view is
// atan(4/3 tan 22.5 degrees), about 28.9 degrees.
static const float OJO[3] = {0.0f, 4.0f, 0.0f}, ENFOQUE[3] = {10.0f, 4.0f, 0.0f};

// A point d units from the origin at angulo degrees to the left of +x (z grows to the right of
// an eye looking along +x... to its right: -z is left).
static t_arbol A_La_Izquierda(float d, float grados) {
    const float a = grados * static_cast<float>(M_PI) / 180.0f;
    return {d * std::cos(a), -d * std::sin(a), ARBOL_ABETO, 4.0f, 0.0f};
}

TEST_F(Dibujo, CullingDropsWhatIsOutOfViewOrBeyondTheLimit) {
    Coloca({
        {-30.0f, 0.0f, ARBOL_ABETO, 4.0f, 0.0f}, // behind the eye
        {0.0f, 30.0f, ARBOL_ABETO, 4.0f, 0.0f},  // square to the right
        {0.0f, -30.0f, ARBOL_ABETO, 4.0f, 0.0f}, // square to the left
        A_La_Izquierda(30.0f, 45.0f),            // well past the left edge of the view
        {bosque->fin_banda[BANDA_PUNTOS] + 20.0f, 0.0f, ARBOL_ABETO, 4.0f, 0.0f}, // too far
    });
    const t_imagen im = Dibuja(OJO, ENFOQUE);
    EXPECT_EQ(0, Dibujados());
    EXPECT_EQ(0, im.cubiertos()) << "pixels drawn for trees out of view";
}

TEST_F(Dibujo, CullingKeepsWhatIsInViewEvenWhenOnlyPartlyInside) {
    // Ahead, and centred two degrees past the left edge but reaching into the view.
    Coloca({{30.0f, 0.0f, ARBOL_ABETO, 4.0f, 0.0f}, A_La_Izquierda(30.0f, 31.0f)});
    const t_imagen im = Dibuja(OJO, ENFOQUE);
    EXPECT_EQ(2, Dibujados());
    EXPECT_TRUE(im.cubierto(ANCHO_VENTANA / 2, ALTO_VENTANA / 2)) << "the tree ahead";
    long borde = 0;
    for (int y = 0; y < ALTO_VENTANA; y++)
        for (int x = 0; x < 12; x++)
            borde += im.cubierto(x, y);
    EXPECT_GT(borde, 20) << "the tree at the left edge, columns 0 to 11";
}

// A tree at each distance falls in the band of that distance.
struct t_caso_banda {
    float distancia;
    int banda; // -1: none, beyond the limit
};

TEST_F(Dibujo, EachTreeFallsInTheBandOfItsDistance) {
    // With ends 15, 80, 400 and 600 and a fade of 6 units: every band holds some distances.
    const float fines[BANDAS_BOSQUE] = {15.0f, 80.0f, 400.0f, 600.0f};
    std::copy(fines, fines + BANDAS_BOSQUE, bosque->fin_banda);
    bosque->fundido = 6.0f;
    static const t_caso_banda CASOS[] = {{5.0f, BANDA_3D},
                                         {12.0f, BANDA_3D},
                                         {40.0f, BANDA_OCTAEDRICA},
                                         {78.0f, BANDA_OCTAEDRICA},
                                         {200.0f, BANDA_FOTO},
                                         {500.0f, BANDA_PUNTOS},
                                         {650.0f, -1}};
    for (const t_caso_banda& caso : CASOS) {
        SCOPED_TRACE("distance " + std::to_string(caso.distancia));
        const t_imagen im = Un_Arbol_A(caso.distancia);
        for (int k = 0; k < BANDAS_BOSQUE; k++)
            EXPECT_EQ(k == caso.banda ? 1 : 0, bosque->arboles_banda[k]) << "band " << k;
        // Drawn where it stands, the middle of the window, or not at all.
        bool centro = false;
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++)
                centro = centro || im.cubierto(ANCHO_VENTANA / 2 + dx, ALTO_VENTANA / 2 + dy);
        EXPECT_EQ(caso.banda >= 0, centro) << "pixels at the middle of the window";
    }
}

// A tree being cross-faded shows, at every pixel, what one of its two bands alone shows there:
// the two dissolve patterns are complementary. Where the two differ, the nearer band's share
// falls from 3/4 to 1/4 through the fade. The pattern reaches the true tree by projection onto
// its picture's plane and the picture by its own coordinates: the same point, computed two
// ways, rounds to either side of a texel's edge where a pixel's centre lies on it, so a few
// pixels along those edges (a few in a hundred of the differing ones) may show both or neither.
struct t_caso_fundido {
    float resta; // units left to the band's end, of a fade of 6
    double parte_3d;
};

TEST_F(Dibujo, CrossFadeShowsEachPixelFromOneBandOrTheOther) {
    static const t_caso_fundido CASOS[] = {{5.0f, 0.75}, {3.0f, 0.5}, {1.0f, 0.25}};
    const float d = 12.0f;
    bosque->fundido = 0.0f;
    bosque->fin_banda[BANDA_3D] = 100.0f;
    const t_imagen solo_3d = Un_Arbol_A(d);
    bosque->fin_banda[BANDA_3D] = 1.0f;
    const t_imagen solo_octaedrica = Un_Arbol_A(d);
    for (const t_caso_fundido& caso : CASOS) {
        SCOPED_TRACE(std::to_string(caso.resta) + " units before the end of the band");
        bosque->fundido = 6.0f;
        bosque->fin_banda[BANDA_3D] = d + caso.resta;
        const t_imagen fundido = Un_Arbol_A(d);
        long distintos = 0, del_3d = 0, de_ninguno = 0;
        std::vector<int> ninguno;
        for (int y = 0; y < ALTO_VENTANA; y++)
            for (int x = 0; x < ANCHO_VENTANA; x++) {
                bool igual_3d = true, igual_oct = true;
                for (int c = 0; c < 3; c++) {
                    igual_3d = igual_3d && std::abs(fundido.at(x, y, c) - solo_3d.at(x, y, c)) <= 2;
                    igual_oct = igual_oct &&
                                std::abs(fundido.at(x, y, c) - solo_octaedrica.at(x, y, c)) <= 2;
                }
                if (!igual_3d && !igual_oct && de_ninguno++ < 5)
                    ninguno.insert(ninguno.end(), {x, y});
                if (igual_3d != igual_oct) {
                    distintos++;
                    del_3d += igual_3d;
                }
            }
        ASSERT_GT(distintos, 1000) << "the two bands should differ somewhere";
        EXPECT_LT(de_ninguno, distintos / 20)
            << de_ninguno << " of " << distintos << " differing pixels are from neither band, "
            << "the first at (" << (ninguno.empty() ? -1 : ninguno[0]) << ", "
            << (ninguno.empty() ? -1 : ninguno[1]) << ")";
        EXPECT_NEAR(caso.parte_3d, static_cast<double>(del_3d) / distintos, 0.1)
            << del_3d << " of " << distintos << " differing pixels from the true tree";
    }
}

// The dissolve follows the tree, not the screen: the same fading tree drawn with its image
// moved a few pixels across the window (the projection followed by a shift, so that nothing
// but the place on the window changes; the shift no multiple of any screen pattern's period)
// shows the same pixels moved with it. A pattern fixed to the window, as polygon stipple is,
// changes many of the fading pixels (DX + DY odd: a half-and-half ordered dither is a
// checkerboard, which an even shift would leave as it was).
TEST_F(Dibujo, CrossFadeMovesWithTheTreeNotWithTheScreen) {
    static const int DX = 5, DY = 2;
    const float d = 12.0f;
    bosque->fundido = 6.0f;
    bosque->fin_banda[BANDA_3D] = d + 3.0f;
    float proyeccion[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proyeccion);
    std::vector<t_imagen> vistas;
    for (int k = 0; k < 2; k++) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslatef(2.0f * k * DX / ANCHO_VENTANA, 2.0f * k * DY / ALTO_VENTANA, 0.0f);
        glMultMatrixf(proyeccion);
        vistas.push_back(Un_Arbol_A(d));
    }
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proyeccion);
    glMatrixMode(GL_MODELVIEW);
    long cubiertos = 0, distintos = 0;
    for (int y = 0; y + DY < ALTO_VENTANA; y++)
        for (int x = 0; x + DX < ANCHO_VENTANA; x++) {
            cubiertos += vistas[0].cubierto(x, y);
            for (int c = 0; c < 3; c++)
                if (std::abs(vistas[0].at(x, y, c) - vistas[1].at(x + DX, y + DY, c)) > 2) {
                    distintos++;
                    break;
                }
        }
    ASSERT_GT(cubiertos, 2000) << "the tree should cover part of the view";
    EXPECT_LT(distintos, cubiertos / 10) << distintos << " of " << cubiertos << " pixels moved";
}

// Drawing runs from the nearest trees outwards whichever way the eye looks: with the depth
// test off, the tree drawn last shows where two overlap, and that is the farther one, looking
// along +x or along -x (the cells are stored in ascending x).
TEST_F(Dibujo, NearerTreesAreDrawnFirstWhicheverWayTheEyeLooks) {
    // In cells of their own (the cells are some 32 units a side).
    const float cerca = 20.0f, lejos = 60.0f;
    for (float sentido : {1.0f, -1.0f}) {
        SCOPED_TRACE(sentido > 0.0f ? "looking along +x" : "looking along -x");
        // Two broad trees, one far behind the other and taller, both as pictures of one kind (a
        // kind's trees are one batch).
        Coloca({{sentido * cerca, 0.0f, ARBOL_FRONDOSO, 4.0f, 0.0f},
                {sentido * lejos, 0.0f, ARBOL_FRONDOSO, 8.0f, 0.0f}});
        bosque->fundido = 0.0f;
        bosque->fin_banda[BANDA_3D] = 1.0f;
        bosque->fin_banda[BANDA_OCTAEDRICA] = 1000.0f;
        const float ojo[3] = {0.0f, 4.0f, 0.0f}, enfoque[3] = {sentido * 10.0f, 4.0f, 0.0f};
        glDisable(GL_DEPTH_TEST);
        const t_imagen sin_profundidad = Dibuja(ojo, enfoque);
        glEnable(GL_DEPTH_TEST);
        const t_imagen con_profundidad = Dibuja(ojo, enfoque);
        ASSERT_EQ(2, bosque->arboles_banda[BANDA_OCTAEDRICA]);
        // Where the near tree shows with the depth test, the far one drawn over it shows without.
        long cerca_vista = 0, tapada = 0;
        for (int y = 0; y < ALTO_VENTANA; y++)
            for (int x = 0; x < ANCHO_VENTANA; x++) {
                if (!con_profundidad.cubierto(x, y) || !sin_profundidad.cubierto(x, y)) continue;
                bool igual = true;
                for (int c = 0; c < 3; c++)
                    igual = igual && con_profundidad.at(x, y, c) == sin_profundidad.at(x, y, c);
                cerca_vista++;
                tapada += !igual;
            }
        ASSERT_GT(cerca_vista, 1000);
        EXPECT_GT(tapada, 500) << "the far tree should be drawn after the near one";
    }
}

// The pictures stand where the true tree stands, at its size, turned with it. The birch's thin
// crown matches least: its leaves are cut out pixel by pixel in both drawings.
struct t_caso_parecido {
    int tipo;
    float giro;
    int banda;
    double minimo;
};

TEST_F(Dibujo, PicturesCoverWhatTheTrueTreeCovers) {
    static const t_caso_parecido CASOS[] = {
        {ARBOL_FRONDOSO, 0.0f, BANDA_OCTAEDRICA, 0.75},
        {ARBOL_FRONDOSO, 2.0f, BANDA_OCTAEDRICA, 0.75},
        {ARBOL_ABETO, 0.0f, BANDA_OCTAEDRICA, 0.75},
        {ARBOL_ABEDUL, 4.0f, BANDA_OCTAEDRICA, 0.65},
        // One picture per kind, whatever the turn: near enough, still the tree's outline.
        {ARBOL_ABETO, 1.0f, BANDA_FOTO, 0.65},
    };
    const float d = 25.0f;
    for (const t_caso_parecido& caso : CASOS) {
        SCOPED_TRACE("kind " + std::to_string(caso.tipo) + ", turn " + std::to_string(caso.giro) +
                     ", band " + std::to_string(caso.banda));
        bosque->fundido = 0.0f;
        std::fill(bosque->fin_banda, bosque->fin_banda + BANDAS_BOSQUE - 1, 1000.0f);
        const t_imagen verdad = Un_Arbol_A(d, caso.tipo, caso.giro);
        ASSERT_EQ(1, bosque->arboles_banda[BANDA_3D]);
        std::fill(bosque->fin_banda, bosque->fin_banda + caso.banda, 1.0f);
        const t_imagen foto = Un_Arbol_A(d, caso.tipo, caso.giro);
        ASSERT_EQ(1, bosque->arboles_banda[caso.banda]);
        EXPECT_GE(IoU(verdad, foto), caso.minimo);
    }
}

// Looking down, a picture off the view's centre faces the eye from where its tree stands, as
// its view was baked: turned to the camera's axes instead, it leans away from the silhouette
// the view holds, and covers less of what the true tree covers (a small fir, whose thin crown
// matches least of the three kinds even where the picture stands right).
TEST_F(Dibujo, PicturesOffTheCentreLookingDownFaceTheEyeFromTheirTree) {
    const float ojo[3] = {0.0f, 30.0f, 0.0f}, enfoque[3] = {30.0f, 0.0f, 0.0f};
    double peor = 1.0;
    for (float z : {-16.0f, 16.0f}) {
        SCOPED_TRACE("tree at z " + std::to_string(z));
        Coloca({{30.0f, z, ARBOL_ABETO, 4.0f, 0.0f}});
        bosque->fundido = 0.0f;
        std::fill(bosque->fin_banda, bosque->fin_banda + BANDAS_BOSQUE - 1, 1000.0f);
        const t_imagen verdad = Dibuja(ojo, enfoque);
        ASSERT_EQ(1, bosque->arboles_banda[BANDA_3D]);
        bosque->fin_banda[BANDA_3D] = 1.0f;
        const t_imagen foto = Dibuja(ojo, enfoque);
        ASSERT_EQ(1, bosque->arboles_banda[BANDA_OCTAEDRICA]);
        peor = std::min(peor, IoU(verdad, foto));
    }
    // Some 0.72 facing the eye from the tree, 0.61 facing the camera's axes.
    EXPECT_GE(peor, 0.68);
}

// The octahedral view is the one of the tree's own turn, not of the opposite turn.
TEST_F(Dibujo, OctahedralViewFollowsTheTreesTurn) {
    const float d = 25.0f, giro = 2.0f;
    bosque->fundido = 0.0f;
    std::fill(bosque->fin_banda, bosque->fin_banda + BANDAS_BOSQUE - 1, 1000.0f);
    const t_imagen verdad = Un_Arbol_A(d, ARBOL_ABEDUL, giro);
    const t_imagen espejo = Un_Arbol_A(d, ARBOL_ABEDUL, -giro);
    bosque->fin_banda[BANDA_3D] = 1.0f;
    const t_imagen foto = Un_Arbol_A(d, ARBOL_ABEDUL, giro);
    EXPECT_GT(IoU(verdad, foto), IoU(espejo, foto) + 0.05)
        << "the picture matches the tree turned the other way as well as the tree itself";
}

// No distance limit (infinity) draws every tree in view, the far one too.
TEST_F(Dibujo, AnInfiniteDistanceLimitDrawsEveryTreeInView) {
    Coloca({{30.0f, 0.0f, ARBOL_ABETO, 4.0f, 0.0f}, {900.0f, 0.0f, ARBOL_ABETO, 4.0f, 0.0f}});
    bosque->fundido = 0.0f;
    std::fill(bosque->fin_banda + BANDA_OCTAEDRICA, bosque->fin_banda + BANDAS_BOSQUE, INFINITY);
    const t_imagen im = Dibuja(OJO, ENFOQUE);
    EXPECT_EQ(1, bosque->arboles_banda[BANDA_3D]);
    EXPECT_EQ(1, bosque->arboles_banda[BANDA_OCTAEDRICA]) << "the one 900 units away";
    EXPECT_TRUE(im.cubierto(ANCHO_VENTANA / 2, ALTO_VENTANA / 2)) << "the trees ahead";
}

// Views or cells below 1 are refused before anything is baked: the forest keeps having no kinds
// and draws nothing.
TEST_F(Dibujo, BakingWithoutViewsOrPixelsIsRefused) {
    static const int CASOS[][2] = {{0, 128}, {-1, 128}, {8, 0}};
    c_bosque b(0, 1, 100.0f);
    ASSERT_TRUE(b.coloca({10, 0, 0}, {0}, {4}, {0}));
    for (const int* caso : CASOS) {
        SCOPED_TRACE(std::to_string(caso[0]) + " views of " + std::to_string(caso[1]) + " pixels");
        b.vistas = caso[0];
        b.lado_vista = caso[1];
        c_error_estandar error;
        EXPECT_FALSE(b.hornea(Recursos().arboles, Recursos().luz));
        EXPECT_NE(std::string::npos,
                  error.texto().find("Bosque: " + std::to_string(caso[0]) + " vistas de " +
                                     std::to_string(caso[1]) + " pixeles"))
            << error.texto();
        const t_imagen im = Dibuja_Bosque(b, OJO, ENFOQUE);
        EXPECT_EQ(0, im.cubiertos());
    }
}

// A band of many trees is drawn whole, every tree of it, by one call for each kind (each kind's
// atlas is a texture of its own).
TEST_F(Dibujo, ABandOfManyTreesIsOneBatchPerKind) {
    std::vector<t_arbol> arboles;
    // A grid of 20 by 20 trees 2 units apart, 30 to 68 units ahead of an eye 30 units up: all
    // between 41 and 77 units away, octahedral.
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < 20; j++)
            arboles.push_back(
                {30.0f + 2.0f * i, -19.0f + 2.0f * j, j % TIPOS_ARBOL_3D, 1.0f, 0.3f * i});
    Coloca(arboles);
    bosque->fundido = 0.0f;
    const float ojo[3] = {0.0f, 30.0f, 0.0f}, enfoque[3] = {49.0f, 0.0f, 0.0f};
    const t_imagen im = Dibuja(ojo, enfoque);
    EXPECT_EQ(400, bosque->arboles_banda[BANDA_OCTAEDRICA]);
    EXPECT_EQ(TIPOS_ARBOL_3D, bosque->llamadas);
    // Each tree leaves pixels about where its centre projects.
    double modelo[16], proyeccion[16];
    int vista[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelo);
    glGetDoublev(GL_PROJECTION_MATRIX, proyeccion);
    glGetIntegerv(GL_VIEWPORT, vista);
    int vacios = 0;
    for (const t_arbol& a : arboles) {
        double px, py, pz;
        gluProject(a.x, a.escala, a.z, modelo, proyeccion, vista, &px, &py, &pz);
        bool visto = false;
        for (int dy = -3; dy <= 3; dy++)
            for (int dx = -3; dx <= 3; dx++) {
                const int x = static_cast<int>(px) + dx, y = static_cast<int>(py) + dy;
                if (x >= 0 && y >= 0 && x < ANCHO_VENTANA && y < ALTO_VENTANA)
                    visto = visto || im.cubierto(x, y);
            }
        if (!visto && vacios++ < 5)
            ADD_FAILURE() << "no pixel near tree (" << a.x << ", " << a.z << "), at (" << px << ", "
                          << py << ")";
    }
}

// Mean grey ((r + g + b) / 3) of the covered pixels.
static double Gris_Cubierto(const t_imagen& im) {
    double suma = 0.0;
    long n = 0;
    for (int y = 0; y < ALTO_VENTANA; y++)
        for (int x = 0; x < ANCHO_VENTANA; x++)
            if (im.cubierto(x, y)) {
                suma += (im.at(x, y, 0) + im.at(x, y, 1) + im.at(x, y, 2)) / 3.0;
                n++;
            }
    return n == 0 ? 0.0 : suma / n;
}

// A tree keeps its brightness when it changes band: its pictures are baked under the light its
// true tree is drawn with, whatever the lighting was when the forest baked (off here, as it is
// before a program turns it on). The same row of trees of every kind and several turns, drawn as
// true trees and then as octahedral views: measured 53.5 as true trees, 58.8 as pictures baked
// lit (the filtered pictures lose some of the crowns' dark gaps) and 74.4 baked unlit, the seam
// the walk showed. The bound, 10, is about twice the first gap and half the second.
TEST_F(Dibujo, PicturesAreAsBrightAsTheTrueTreesTheyStandFor) {
    static const double DIFERENCIA_MAXIMA = 10.0;
    std::vector<t_arbol> fila;
    for (int k = 0; k < 5; k++)
        fila.push_back({25.0f, -10.0f + 5.0f * k, k % TIPOS_ARBOL_3D, 4.0f, 1.3f * k});
    Coloca(fila);
    bosque->fundido = 0.0f;
    bosque->fin_banda[BANDA_3D] = 1000.0f;
    const t_imagen verdad = Dibuja(OJO, ENFOQUE);
    ASSERT_EQ(5, bosque->arboles_banda[BANDA_3D]);
    bosque->fin_banda[BANDA_3D] = 1.0f;
    const t_imagen fotos = Dibuja(OJO, ENFOQUE);
    ASSERT_EQ(5, bosque->arboles_banda[BANDA_OCTAEDRICA]);
    ASSERT_GT(verdad.cubiertos(), 5000);
    EXPECT_NEAR(Gris_Cubierto(verdad), Gris_Cubierto(fotos), DIFERENCIA_MAXIMA)
        << "mean grey of the trees as true trees and as pictures";
}

// Mean difference of the colour channels (0 to 255) of two atlas pictures of one size, over the
// texels both cover.
static double Diferencia_Media(const std::vector<unsigned char>& a,
                               const std::vector<unsigned char>& b) {
    double suma = 0.0;
    long n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        if (a[i + 3] <= 127 || b[i + 3] <= 127) continue;
        for (int c = 0; c < 3; c++)
            suma += std::abs(a[i + c] - b[i + c]);
        n += 3;
    }
    return n == 0 ? 255.0 : suma / n;
}

// Baking a kind lights it as the scene whatever the caller left on, and leaves that as it was:
// two bakes, one from lighting off with colour tracking and another light on, one from the
// scene's own state, give the same pictures; a bake with no light given keeps the caller's
// (here none: flat, unlit).
TEST_F(Dibujo, BakingAKindLightsItAsTheSceneAndRestoresTheState) {
    t_receta_atlas receta = *Busca_Receta(RECETA_BOSQUE);
    receta.vistas = 4;
    receta.lado_celda = 32;
    const c_arbol_3D& abeto = *Recursos().arboles[ARBOL_ABETO];
    c_luz* luz = Recursos().luz;
    // The first level of an atlas of the fir baked from the state the function sets.
    auto Hornea = [&](c_luz* con, void (*estado)()) {
        estado();
        c_atlas_octaedrico atlas(receta);
        EXPECT_TRUE(
            Hornea_Tipo_Bosque(atlas, abeto.lista, abeto.caja_minimo, abeto.caja_maximo, con));
        std::vector<unsigned char> rgba(4 * 128 * 128);
        glBindTexture(GL_TEXTURE_2D, atlas.id_textura);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return rgba;
    };
    const std::vector<unsigned char> desde_apagada = Hornea(luz, [] {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glEnable(GL_LIGHT1);
        glEnable(GL_COLOR_MATERIAL);
    });
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    const std::vector<unsigned char> desde_escena = Hornea(luz, [] {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glDisable(GL_LIGHT1);
        glDisable(GL_COLOR_MATERIAL);
    });
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    const std::vector<unsigned char> sin_luz = Hornea(nullptr, [] { glDisable(GL_LIGHTING); });
    // Measured: 0 between the first two, 14.8 (of 255) from the unlit one.
    EXPECT_LT(Diferencia_Media(desde_escena, desde_apagada), 0.5)
        << "the caller's lighting state changed the pictures";
    EXPECT_GT(Diferencia_Media(desde_escena, sin_luz), 5.0)
        << "baked unlit, the fir's pictures should differ from the lit ones";
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}
