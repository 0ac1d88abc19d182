// The laboratory: its techniques, views and captures on the real trees where the answer is plain
// to see (a fixed square seen edge-on covers nothing like the tree; the truth matches itself).
// Its measures alone, on pictures made by hand, are Prueba_Medidas's.
#include "Captura_Laboratorio.h"
#include "Luces.h"
#include "Pruebas_GL.h"
#include "Tecnicas_Laboratorio.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>

//----------------------------------------------------------------------------------------------
// Techniques, views and captures
//----------------------------------------------------------------------------------------------

class Laboratorio : public ::testing::Test {
  protected:
    static t_laboratorio* lab;
    static std::vector<t_tecnica> tecnicas;
    static void SetUpTestSuite() {
        Restablece_Estado();
        lab = new t_laboratorio;
        Abre_Laboratorio(*lab, Ventana());
        tecnicas = Tecnicas_Demostracion(*lab);
    }
    static void TearDownTestSuite() {
        Cierra_Laboratorio(*lab);
        delete lab;
        lab = nullptr;
        Restablece_Estado();
    }
    // The measure of a technique (by row) at an orbit view of the broad-leaved tree.
    t_medida Mide(size_t fila, float elevacion, float azimut) {
        t_vista v = Vistas_Orbita(ARBOL_FRONDOSO, 0.0f)[0];
        v.elevacion = v.rotacion[0] = elevacion;
        v.azimut = azimut;
        v.rotacion[1] = -azimut;
        std::vector<unsigned char> verdad, otra;
        Captura_Vista(*lab, v, tecnicas[0], verdad);
        Captura_Vista(*lab, v, tecnicas[fila], otra);
        return Compara(verdad, otra, FONDO_LABORATORIO);
    }
};
t_laboratorio* Laboratorio::lab = nullptr;
std::vector<t_tecnica> Laboratorio::tecnicas;

TEST_F(Laboratorio, TableHoldsTheTruthAndTheEightWaysWithTheirCosts) {
    const char* const nombres[] = {"verdad", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"};
    const float triangulos[] = {0, 2, 4, 6, 2, 2, 4, 2, 2};
    ASSERT_EQ(9u, tecnicas.size());
    for (size_t i = 0; i < tecnicas.size(); i++) {
        EXPECT_EQ(nombres[i], tecnicas[i].nombre);
        EXPECT_NE(nullptr, tecnicas[i].dibuja);
        if (i > 0) {
            EXPECT_EQ(triangulos[i], tecnicas[i].triangulos) << nombres[i];
        }
    }
    EXPECT_GT(tecnicas[0].triangulos, 1500.0f);
    // Side pictures only, or side and top pictures, of 256 by 256 RGBA for three kinds.
    EXPECT_EQ(3.0 * 256 * 256 * 4, tecnicas[1].bytes_textura);
    EXPECT_EQ(6.0 * 256 * 256 * 4, tecnicas[3].bytes_textura);
}

TEST_F(Laboratorio, ViewsCoverTheOrbitRolledAndTheWalk) {
    const std::vector<t_vista> orbita = Vistas_Orbita(ARBOL_ABETO, 0.0f);
    ASSERT_EQ(7u * 24u, orbita.size());
    EXPECT_EQ(90.0f, orbita.back().elevacion);
    EXPECT_EQ(345.0f, orbita.back().azimut);
    const std::vector<t_vista> girada = Vistas_Orbita(ARBOL_ABETO, BALANCEO);
    EXPECT_EQ(GRUPO_GIRADA, girada[0].grupo);
    EXPECT_EQ(BALANCEO, girada[0].rotacion[2]);
    const std::vector<t_vista> paseo = Vistas_Paseo();
    ASSERT_EQ(24u, paseo.size());
    for (const t_vista& v : paseo) {
        EXPECT_EQ(-1, v.tipo);
        // Eye height, looking level, never inside a tree's trunk (trees stand at odd x and z).
        EXPECT_LT(v.ojo[1], 0.0f);
        EXPECT_EQ(v.ojo[1], v.enfoque[1]);
        EXPECT_TRUE(v.ojo[0] == 0.0f || v.ojo[2] == 0.0f);
    }
}

TEST_F(Laboratorio, TruthMatchesItselfAndTheFixedSquareFailsEdgeOn) {
    const t_medida verdad = Mide(0, 30, 45);
    EXPECT_TRUE(Cerca("truth against itself", 1.0f, verdad.iou));
    EXPECT_GT(verdad.union_pixeles, 10000) << "the tree should fill a good part of the window";
    // From the front the pictures' own view: every upright way is close.
    EXPECT_GT(Mide(1, 0, 0).iou, 0.75f);
    // Edge-on the fixed square is a line; the square that faces the screen still looks right.
    EXPECT_LT(Mide(1, 0, 90).iou, 0.1f);
    EXPECT_GT(Mide(4, 0, 90).iou, 0.55f);
    // From straight above only the ways with a top picture show the crown.
    EXPECT_GT(Mide(3, 90, 0).iou, Mide(1, 90, 0).iou + 0.3f);
}

TEST_F(Laboratorio, SupersampledCaptureLinesUpWithThePixelCapture) {
    t_vista v = Vistas_Orbita(ARBOL_ABETO, 0.0f)[0];
    std::vector<unsigned char> rgba;
    Captura_Vista(*lab, v, tecnicas[0], rgba);
    // The tree's pixels, their count and centre, and the rectangle round them.
    double n = 0, cx = 0, cy = 0;
    int x0 = ANCHO_VENTANA, y0 = ALTO_VENTANA, x1 = 0, y1 = 0;
    for (int y = 0; y < ALTO_VENTANA; y++) {
        for (int x = 0; x < ANCHO_VENTANA; x++) {
            if (rgba[(static_cast<size_t>(y) * ANCHO_VENTANA + x) * 4 + 3] < UMBRAL_COBERTURA)
                continue;
            n++, cx += x, cy += y;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    ASSERT_GT(n, 1000);
    // Drawn at 4 times the resolution over a rectangle some tiles wide, a pixel of margin.
    t_imagen_fina fina;
    Captura_Fina(*lab, v, tecnicas[0], 4, x0 - 1, y0 - 1, x1 - x0 + 3, y1 - y0 + 3, fina);
    double m = 0, fx = 0, fy = 0;
    for (int y = 0; y < fina.alto; y++) {
        for (int x = 0; x < fina.ancho; x++) {
            const float c = fina.cobertura[static_cast<size_t>(y) * fina.ancho + x];
            m += c, fx += c * (x0 - 1 + x), fy += c * (y0 - 1 + y);
        }
    }
    // The same tree, only finer: as much covered, in the same place (a misplaced tile moves it).
    EXPECT_NEAR(n, m, 0.05 * n);
    EXPECT_NEAR(cx / n, fx / m, 0.5);
    EXPECT_NEAR(cy / n, fy / m, 0.5);
    t_imagen_fina otra;
    Captura_Fina(*lab, v, tecnicas[0], 4, x0 - 1, y0 - 1, x1 - x0 + 3, y1 - y0 + 3, otra);
    EXPECT_TRUE(Cerca("truth against itself, supersampled", 1.0f, Compara_Fina(fina, otra).iou));
}

// A rectangle in window pixels, from x 155.5 to 165.25 and y 118 to 122.75, across the corner
// of four tiles of a 4 by 4 split (160 by 120 pixels each), under the projection the capture
// gives (the window's own, narrowed to a tile).
static void Dibuja_Rectangulo(void*) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glColor3f(1.0f, 0.0f, 0.0f);
    glRectf(155.5f, 118.0f, 165.25f, 122.75f);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
}

TEST_F(Laboratorio, SupersampledDrawingCoversTheShareOfEachPixelAcrossTiles) {
    // A projection of the window in pixels, so the rectangle's edges fall where the samples of
    // a 4 by 4 grid tell their quarters apart.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, ANCHO_VENTANA, 0.0, ALTO_VENTANA, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    t_imagen_fina fina;
    Captura_Fina_Dibujo(Dibuja_Rectangulo, nullptr, 4, true, 0, 0, ANCHO_VENTANA / 2,
                        ALTO_VENTANA / 2, fina);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    struct t_pixel {
        int x, y;
        float cobertura;
    };
    const t_pixel pixeles[] = {
        {155, 119, 0.5f},                             // the left edge halves the pixel
        {159, 119, 1.0f},                             // inside, each side of the tiles' corner
        {160, 120, 1.0f},          {165, 120, 0.25f}, // the right edge keeps a quarter
        {160, 122, 0.75f},                            // the top edge keeps three quarters
        {165, 122, 0.25f * 0.75f},                    // the top right corner
        {154, 120, 0.0f},                             // outside
        {160, 123, 0.0f},          {160, 117, 0.0f},
    };
    for (const t_pixel& p : pixeles) {
        SCOPED_TRACE(::testing::Message() << "pixel " << p.x << ", " << p.y);
        EXPECT_TRUE(Cerca("coverage", p.cobertura,
                          fina.cobertura[static_cast<size_t>(p.y) * fina.ancho + p.x], 1e-6f));
    }
    // The whole: the rectangle's area in pixels, nothing drawn twice or lost between the tiles.
    double suma = 0.0;
    for (float c : fina.cobertura)
        suma += c;
    EXPECT_NEAR(9.75 * 4.75, suma, 1e-4);
}

// A texture of 64 by 64 texels whose mipmap levels each hold one colour of NIVELES, nearest
// level and texel, and a square 16 pixels a side that shows it whole: the screen reads level 2.
static const int LADO_NIVELES = 64;
static const unsigned char NIVELES[7][3] = {{255, 0, 0},    {0, 255, 0},   {0, 0, 255},
                                            {255, 255, 0},  {0, 255, 255}, {255, 0, 255},
                                            {255, 255, 255}};
static const float X_NIVELES = 200.0f, Y_NIVELES = 100.0f, LADO_CUADRO_NIVELES = 16.0f;

// The square with the texture bound to unit 0, unlit, replacing the colour.
static void Dibuja_Niveles(void* datos) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, *static_cast<GLuint*>(datos));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(X_NIVELES, Y_NIVELES);
    glTexCoord2f(1, 0), glVertex2f(X_NIVELES + LADO_CUADRO_NIVELES, Y_NIVELES);
    glTexCoord2f(1, 1),
        glVertex2f(X_NIVELES + LADO_CUADRO_NIVELES, Y_NIVELES + LADO_CUADRO_NIVELES);
    glTexCoord2f(0, 1), glVertex2f(X_NIVELES, Y_NIVELES + LADO_CUADRO_NIVELES);
    glEnd();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
}

TEST_F(Laboratorio, SupersampledDrawingReadsTexturesAtTheScreensLevel) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    for (int nivel = 0, lado = LADO_NIVELES; lado >= 1; nivel++, lado /= 2) {
        std::vector<unsigned char> texeles;
        for (int t = 0; t < lado * lado; t++)
            texeles.insert(texeles.end(), NIVELES[nivel], NIVELES[nivel] + 3);
        glTexImage2D(GL_TEXTURE_2D, nivel, GL_RGB, lado, lado, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     texeles.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, ANCHO_VENTANA, 0.0, ALTO_VENTANA, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    // Screen level, at either factor, or the level k times finer: 64 texels over 16 k samples.
    struct t_caso {
        int k;
        bool nivel_pantalla;
        int nivel;
    };
    const t_caso casos[] = {{4, true, 2}, {8, true, 2}, {4, false, 0}, {2, false, 1}};
    for (const t_caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << "k " << c.k << (c.nivel_pantalla ? ", screen" : ""));
        t_imagen_fina fina;
        Captura_Fina_Dibujo(Dibuja_Niveles, &id, c.k, c.nivel_pantalla, 0, 0, ANCHO_VENTANA,
                            ALTO_VENTANA, fina);
        const size_t p = static_cast<size_t>(Y_NIVELES + 8) * fina.ancho + X_NIVELES + 8;
        float esperado[3];
        for (int e = 0; e < 3; e++)
            esperado[e] = NIVELES[c.nivel][e] / 255.0f;
        EXPECT_TRUE(Cerca_Vector("colour of the level", esperado, &fina.color[3 * p], 3, 1e-3f));
        // The bias is the capture's alone: every unit is back at 0.
        GLint unidades = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &unidades);
        for (int u = 0; u < unidades; u++) {
            glActiveTexture(GL_TEXTURE0 + u);
            GLfloat sesgo = -1.0f;
            glGetTexEnvfv(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, &sesgo);
            EXPECT_EQ(0.0f, sesgo) << "unit " << u;
        }
        glActiveTexture(GL_TEXTURE0);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDeleteTextures(1, &id);
}

// A row another module adds: draws nothing.
static void Dibuja_Nada(t_laboratorio&, int, void* datos) {
    ++*static_cast<int*>(datos);
}

TEST_F(Laboratorio, RowsAppendedToTheTableAreDrawnWithTheirOwnData) {
    int llamadas = 0;
    t_tecnica nada;
    nada.nombre = "nada";
    nada.dibuja = Dibuja_Nada;
    nada.datos = &llamadas;
    tecnicas.push_back(nada);
    const t_medida m = Mide(tecnicas.size() - 1, 0, 0);
    tecnicas.pop_back();
    EXPECT_EQ(2, llamadas) << "once over each background";
    EXPECT_TRUE(Cerca("IoU of nothing", 0.0f, m.iou));
    // Over the walk the field's 36 trees are drawn.
    llamadas = 0;
    std::vector<unsigned char> rgba;
    Captura_Vista(*lab, Vistas_Paseo()[3], nada, rgba);
    EXPECT_EQ(72, llamadas);
}

// The relit crossed squares follow the light where the pre-lit ones keep the one they were baked
// under: with the light moved round to the far side of the tree from where it was baked, the
// relit row's colour where both cover is nearer the truth's than the pre-lit row's, by a clear
// margin, and from the baking light on it is no worse than the pre-lit row is there.
TEST_F(Laboratorio, RelitCrossedSquaresFollowTheLightThePreLitOnesKeep) {
    std::vector<t_tecnica> filas;
    Tecnicas_Reiluminadas(*lab, filas);
    ASSERT_EQ(1u, filas.size());
    EXPECT_EQ("C2r", filas[0].nombre);
    EXPECT_EQ(12.0 * 256 * 256 * 4, filas[0].bytes_textura) << "albedo and normals, side and top";
    t_vista v = Vistas_Orbita(ARBOL_FRONDOSO, 0.0f)[0];
    v.elevacion = v.rotacion[0] = 30.0f;
    float fija[4];
    std::copy(lab->luz->posicion, lab->luz->posicion + 4, fija);
    struct t_caso {
        const char* luz;
        float signo;  // the light's x and z: as baked, or turned half round the vertical
        float margen; // how much nearer the relit row must be
    };
    const t_caso casos[] = {{"as baked", 1.0f, -0.01f}, {"half round", -1.0f, 0.03f}};
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.luz);
        lab->luz->posicion[0] = c.signo * fija[0];
        lab->luz->posicion[2] = c.signo * fija[2];
        std::vector<unsigned char> verdad, previa, reiluminada;
        Captura_Vista(*lab, v, tecnicas[0], verdad);
        Captura_Vista(*lab, v, tecnicas[3], previa);
        Captura_Vista(*lab, v, filas[0], reiluminada);
        const t_medida p = Compara(verdad, previa, FONDO_LABORATORIO);
        const t_medida r = Compara(verdad, reiluminada, FONDO_LABORATORIO);
        EXPECT_NEAR(p.iou, r.iou, 0.01f) << "the same squares cover the same pixels";
        EXPECT_LT(r.error_rms_comun, p.error_rms_comun - c.margen)
            << "pre-lit " << p.error_rms_comun << ", relit " << r.error_rms_comun;
    }
    std::copy(fija, fija + 4, lab->luz->posicion);
}
