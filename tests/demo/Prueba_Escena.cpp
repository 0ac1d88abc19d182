// The scene: one frame per drawing mode through the real scene code, the light's placement, the
// picking of the tree under the cursor, and the release of the scene's resources.
//
// The trees are drawn from fixture pictures written into the scratch run directory: side views
// of one pure colour per kind of tree (green, magenta, cyan) with a transparent window in their
// upper middle, blue top views, a dark orange ground. Lighting scales a colour but keeps its zero
// channels, and fog is switched off, so the colour of a pixel tells what was drawn there.
#include "Escena.h"
#include "Luces.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"

#include "Escritura_Imagenes.h"

#include <GL/glu.h>
#include <algorithm>
#include <SDL/SDL_opengl.h>
#include <cmath>
#include <vector>

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

// The side view's transparent window, in texture coordinates (t = 0 at the bottom).
static const float VENTANA_S0 = 0.25f, VENTANA_S1 = 0.75f;
static const float VENTANA_T0 = 0.5f, VENTANA_T1 = 0.9f;

// Colour of each kind of tree's side view.
static const unsigned char COLORES_ARBOLES[3][3] = {{0, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// Writes the scene's seven pictures as plain fixtures into the working directory.
static void Escribe_Fixtures() {
    const int lado = 64;
    t_imagen copa(lado, lado, 4), suelo(lado, lado, 3);
    for (int y = 0; y < lado; y++) {
        for (int x = 0; x < lado; x++) {
            unsigned char* q = copa.en(x, y);
            q[0] = 0, q[1] = 0, q[2] = 255, q[3] = 255;
            unsigned char* r = suelo.en(x, y);
            r[0] = 100, r[1] = 50, r[2] = 0;
        }
    }
    ASSERT_TRUE(Escribe_JPEG("Imagen/Arboles/Tierra_Cuarteada_2.jpg", suelo));
    for (int tipo = 0; tipo < 3; tipo++) {
        t_imagen arbol(lado, lado, 4);
        for (int y = 0; y < lado; y++) {
            for (int x = 0; x < lado; x++) {
                // Files keep their top row first: row y is at t = 1 - (y + 0.5) / lado.
                float s = (x + 0.5f) / lado, t = 1.0f - (y + 0.5f) / lado;
                bool hueco = s > VENTANA_S0 && s < VENTANA_S1 && t > VENTANA_T0 && t < VENTANA_T1;
                unsigned char* p = arbol.en(x, y);
                for (int k = 0; k < 3; k++)
                    p[k] = COLORES_ARBOLES[tipo][k];
                p[3] = hueco ? 0 : 255;
            }
        }
        const std::string base = "Imagen/Arboles/Arbol_" + std::to_string(tipo + 1);
        ASSERT_TRUE(Escribe_PNG(base + ".png", arbol));
        ASSERT_TRUE(Escribe_PNG(base + "_Arriba.png", copa));
    }
}

// What a pixel of a probed frame shows.
enum t_clase { FONDO, VERDE, MAGENTA, CIAN, COPA, CONTORNO, SUELO, OTRO };

// Classifies by the channels relative to the strongest one, which lighting does not change.
static t_clase Clase(const t_rgba& p) {
    if (std::abs(p.r - 179) < 6 && std::abs(p.g - 179) < 6 && std::abs(p.b - 179) < 6) return FONDO;
    const float m = std::max({p.r, p.g, p.b});
    if (m < 40) return OTRO;
    const float r = p.r / m, g = p.g / m, b = p.b / m;
    auto bajo = [](float v) { return v < 0.3f; };
    auto alto = [](float v) { return v > 0.7f; };
    if (alto(g) && bajo(r) && bajo(b)) return VERDE;
    if (alto(r) && alto(b) && bajo(g)) return MAGENTA;
    if (alto(g) && alto(b) && bajo(r)) return CIAN;
    if (alto(b) && bajo(r) && bajo(g)) return COPA;
    if (alto(r) && bajo(g) && bajo(b)) return CONTORNO;
    if (alto(r) && g > 0.35f && g < 0.65f && bajo(b)) return SUELO;
    return OTRO;
}

static bool Es_Arbol(t_clase c) {
    return c == VERDE || c == MAGENTA || c == CIAN;
}

// The class of the side view of the tree standing at z: the kind cycles with z alone.
static t_clase Tipo_En(float z) {
    const t_clase por_z[6] = {VERDE, MAGENTA, CIAN, VERDE, MAGENTA, CIAN}; // z = -5, -3 ... 5
    return por_z[static_cast<int>(z + 5) / 2];
}

static const char* Nombre(t_clase c) {
    static const char* const nombres[] = {"background", "green tree", "magenta tree", "cyan tree",
                                          "top view",   "outline",    "ground",       "other"};
    return nombres[c];
}

// A frame read back whole, with the matrices it was drawn under.
struct t_frame {
    std::vector<unsigned char> rgba = std::vector<unsigned char>(640 * 480 * 4);
    double mv[16], pr[16];
    int vp[4];

    t_rgba en(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * 640 + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    t_clase clase(int x, int y) const { return Clase(en(x, y)); }

    int cuenta(bool (*es)(t_clase)) const {
        int n = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                n += es(clase(x, y));
        return n;
    }
    int cuenta(t_clase c) const {
        int n = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                n += clase(x, y) == c;
        return n;
    }

    // Window position of a point of the scene (world coordinates, y up).
    void proyecta(float x, float y, float z, int& px, int& py) const {
        double wx, wy, wz;
        gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
        px = static_cast<int>(std::lround(wx));
        py = static_cast<int>(std::lround(wy));
    }

    // Window position of a point given in eye coordinates.
    void proyecta_ojo(const float ojo[3], int& px, int& py) const {
        static const double identidad[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        double wx, wy, wz;
        gluProject(ojo[0], ojo[1], ojo[2], identidad, pr, vp, &wx, &wy, &wz);
        px = static_cast<int>(std::lround(wx));
        py = static_cast<int>(std::lround(wy));
    }

    // Eye coordinates of a scene point.
    void ojo(float x, float y, float z, float e[3]) const {
        for (int r = 0; r < 3; r++)
            e[r] = static_cast<float>(mv[r] * x + mv[4 + r] * y + mv[8 + r] * z + mv[12 + r]);
    }

    // Length of the run of pixels of class c through (x, y) along the row or the column.
    int tramo(int x, int y, t_clase c, bool horizontal) const {
        if (clase(x, y) != c) return 0;
        int n = 1;
        for (int d : {-1, 1}) {
            for (int k = 1;; k++) {
                int xx = horizontal ? x + d * k : x, yy = horizontal ? y : y + d * k;
                if (xx < 0 || yy < 0 || xx >= 640 || yy >= 480 || clase(xx, yy) != c) break;
                n++;
            }
        }
        return n;
    }
};

// Asserts what the pixel of a frame shows, naming the pixel and what was found there.
static ::testing::AssertionResult Muestra(const t_frame& f, int x, int y, t_clase esperada) {
    t_rgba p = f.en(x, y);
    if (Clase(p) == esperada) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << "): expected " << Nombre(esperada) << ", found "
           << Nombre(Clase(p)) << " (" << p.r << ", " << p.g << ", " << p.b << ")";
}

class Escena : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        sdl = Ventana();
        Escribe_Fixtures();
        Crea_Escena(escena);
    }
    static void TearDownTestSuite() { Libera_Escena(escena); }

    void SetUp() override {
        Restablece_Estado();
        Fija_Estado_Demo();
        glDisable(GL_FOG);
        Camara(0, 3, 10);
        sdl->raton_x = sdl->raton_y = 0; // the top-left corner shows the background
    }

    static void Camara(float x, float y, float z, float objetivo_x = 0.0f) {
        sdl->posicion_camara[0] = x;
        sdl->posicion_camara[1] = y;
        sdl->posicion_camara[2] = z;
        sdl->enfoque_camara[0] = objetivo_x;
    }

    // Turns the scene 90 degrees about Y and puts the eye in the plane of the trees that stood
    // at z = 1, which then stand at x = 1 as the camera sees them: their first squares are
    // edge-on, and the front one of them is the tree that stood at (-5, 1), now 5 units ahead.
    static void Vista_De_Canto() {
        sdl->rotacion[1] = 90.0f;
        Camara(1, 3, 10, 1);
    }

    // Draws one frame of the given mode, as the loop does, and reads it back.
    static t_frame Dibuja(int modo, float angulo = DOS_PI) {
        t_frame f;
        sdl->empieza();
        glGetDoublev(GL_MODELVIEW_MATRIX, f.mv);
        glGetDoublev(GL_PROJECTION_MATRIX, f.pr);
        glGetIntegerv(GL_VIEWPORT, f.vp);
        escena.modo = modo;
        escena.angulo = angulo;
        Dibuja_Escena(escena, *sdl);
        Dibuja_Contorno(escena);
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
        return f;
    }

    // Puts the cursor over a point of the scene as the camera stands now.
    static void Cursor_Sobre(float x, float y, float z) {
        t_frame f = Dibuja(0);
        int px, py;
        f.proyecta(x, y, z, px, py);
        sdl->raton_x = px;
        sdl->raton_y = 479 - py;
    }

    static c_sdl_con_opengl* sdl;
    static t_escena escena;
};

c_sdl_con_opengl* Escena::sdl = nullptr;
t_escena Escena::escena;

//----------------------------------------------------------------------------------------------
// The eight modes
//----------------------------------------------------------------------------------------------

// Tree pixels of the kind standing at z = 1, in a band down the middle of the window.
static int Verdes_En_El_Centro(const t_frame& f) {
    int n = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 300; x < 340; x++)
            n += f.clase(x, y) == VERDE;
    return n;
}

TEST_F(Escena, ModeZeroIsEdgeOnFromTheSideWhereModeOneShowsItsSecondSquare) {
    EXPECT_GT(Dibuja(0).cuenta(Es_Arbol), 20000) << "seen from the front the squares face on";
    Vista_De_Canto();
    const int cero = Verdes_En_El_Centro(Dibuja(0)), uno = Verdes_En_El_Centro(Dibuja(1));
    EXPECT_LT(cero, 200) << "mode 0's squares in the eye's plane show as lines";
    EXPECT_GT(uno, 5000) << "mode 1's second squares face the eye";
}

TEST_F(Escena, ModeTwoShowsTheTopViewAboveTheCentre) {
    EXPECT_EQ(0, Dibuja(1).cuenta(COPA));
    t_frame f = Dibuja(2);
    EXPECT_GT(f.cuenta(COPA), 500);
    // The front half of the top view of the front tree at x = 1, lying 0.35 above its centre.
    int px, py;
    f.proyecta(1.5f, 0.35f, 5.5f, px, py);
    EXPECT_TRUE(Muestra(f, px, py, COPA));
    f.proyecta(1.0f, -0.5f, 5.0f, px, py);
    EXPECT_TRUE(Muestra(f, px, py, Tipo_En(5.0f)));
}

// The tree nearest the camera among those standing well inside the window as the scene is
// turned now, and its centre in eye space.
static void Arbol_Mas_Cercano(const t_frame& f, float& x, float& z, float centro[3]) {
    float mejor = -1e9f;
    for (float ax = -5; ax <= 5; ax += 2) {
        for (float az = -5; az <= 5; az += 2) {
            float e[3];
            int px, py;
            f.ojo(ax, 0, az, e);
            f.proyecta_ojo(e, px, py);
            const bool dentro = px > 120 && px < 520 && py > 120 && py < 360;
            if (dentro && e[2] > mejor) {
                mejor = e[2];
                x = ax, z = az;
                for (int i = 0; i < 3; i++)
                    centro[i] = e[i];
            }
        }
    }
}

TEST_F(Escena, ModeThreeStaysParallelToTheScreenUnderAnyRotation) {
    sdl->rotacion[0] = 20.0f;
    sdl->rotacion[1] = 35.0f;
    t_frame f = Dibuja(3);
    float x, z, c[3];
    Arbol_Mas_Cercano(f, x, z, c);
    // Screen-aligned: its corners lie at eye-space centre +/- (1, 1, 0).
    for (float dx : {-0.6f, 0.6f}) {
        for (float dy : {-0.6f, 0.3f}) {
            float p[3] = {c[0] + dx, c[1] + dy, c[2]};
            int px, py;
            f.proyecta_ojo(p, px, py);
            EXPECT_TRUE(Muestra(f, px, py, Tipo_En(z))) << "tree at " << x << ", " << z;
        }
    }
}

TEST_F(Escena, ModeFourLeansWithTheScenesVertical) {
    sdl->rotacion[2] = 30.0f;
    t_frame f = Dibuja(4);
    float x, z, c[3], arriba[3];
    Arbol_Mas_Cercano(f, x, z, c);
    // The scene's vertical in eye space, and the screen's horizontal.
    f.ojo(x, 1.0f, z, arriba);
    for (int i = 0; i < 3; i++)
        arriba[i] -= c[i];
    ASSERT_GT(std::fabs(arriba[0]), 0.4f) << "the scene is leaning";
    // Corners of a square whose height follows the scene's vertical; two of them lie outside
    // any square standing upright on the screen.
    // (The lower corners stay half a unit down, clear of the leaning ground.)
    const float esquinas[][2] = {{0.85f, 0.85f}, {-0.85f, -0.5f}, {0.85f, -0.5f}, {-0.85f, 0.85f}};
    for (const auto& e : esquinas) {
        float p[3] = {c[0] + e[0] + e[1] * arriba[0], c[1] + e[1] * arriba[1],
                      c[2] + e[1] * arriba[2]};
        int px, py;
        f.proyecta_ojo(p, px, py);
        EXPECT_TRUE(Muestra(f, px, py, Tipo_En(z))) << "local " << e[0] << ", " << e[1];
    }
}

// Height in pixels of the top view of the front tree at x = 1, z = 5, over the pixel height of
// two units at its depth (the top view's full side).
static float Altura_Relativa_Copa(const t_frame& f) {
    float c[3];
    f.ojo(1.0f, 0.0f, 5.0f, c);
    float arriba[3];
    f.ojo(1.0f, 0.35f, 5.0f, arriba);
    int px, py, qx, qy;
    f.proyecta_ojo(arriba, px, py);
    float a[3] = {arriba[0], arriba[1] + 1.0f, arriba[2]},
          b[3] = {arriba[0], arriba[1] - 1.0f, arriba[2]};
    f.proyecta_ojo(a, qx, qy);
    int alto_completo = qy;
    f.proyecta_ojo(b, qx, qy);
    alto_completo -= qy;
    return static_cast<float>(f.tramo(px, py, COPA, false)) / alto_completo;
}

TEST_F(Escena, ModeFiveSquashesTheTopViewToTheSineOfTheDownwardAngle) {
    float esperado = 3.0f / std::sqrt(109.0f); // the camera at (0, 3, 10) looks at the origin
    EXPECT_NEAR(esperado, Altura_Relativa_Copa(Dibuja(5)), 0.05f);

    // From a level camera the top views collapse to lines.
    Camara(0, 0, 10);
    t_frame f = Dibuja(5);
    EXPECT_LE(Altura_Relativa_Copa(f), 0.02f);
    EXPECT_LT(f.cuenta(COPA), 500);
}

// Width in pixels of the front tree at x = 1 through its centre, over the pixel width of two
// units at its depth: 1 when the square is seen face on.
static float Ancho_Relativo(const t_frame& f, float x, float z) {
    float c[3];
    f.ojo(x, -0.3f, z, c);
    int px, py, ax, ay, bx, by;
    f.proyecta_ojo(c, px, py);
    float a[3] = {c[0] - 1.0f, c[1], c[2]}, b[3] = {c[0] + 1.0f, c[1], c[2]};
    f.proyecta_ojo(a, ax, ay);
    f.proyecta_ojo(b, bx, by);
    return static_cast<float>(f.tramo(px, py, Tipo_En(z), true)) / (bx - ax);
}

TEST_F(Escena, ModesSixAndSevenFaceTheLight) {
    // On the first frame of the mode the light comes from (4, 4, 0): seen from there, the
    // spherical squares show their full width.
    Camara(12, 12, 0);
    EXPECT_NEAR(1.0f, Ancho_Relativo(Dibuja(6), 5, 1), 0.08f);
    EXPECT_LT(Ancho_Relativo(Dibuja(0), 5, 1), 0.3f) << "mode 0 is edge-on from there";

    // The cylindrical ones stay upright and turn about the vertical: full width from the
    // light's side at the trees' height.
    Camara(12, 0, 0);
    EXPECT_NEAR(1.0f, Ancho_Relativo(Dibuja(7), 5, 1), 0.08f);
    t_frame f = Dibuja(7);
    int px, py;
    f.proyecta(5.0f, -0.9f, 1.0f, px, py);
    EXPECT_TRUE(Muestra(f, px, py, Tipo_En(1.0f))) << "the square still reaches the ground";
}

TEST_F(Escena, LightIsFixedInModesZeroToFiveAndCirclesInSixAndSeven) {
    struct {
        int modo;
        float angulo;
        float posicion[3];
    } const casos[] = {
        {0, DOS_PI, {-4, 4, 4}},
        {5, 1.0f, {-4, 4, 4}},
        {6, DOS_PI, {4, 4, 0}},
        {7, DOS_PI / 4, {4 * std::cos(DOS_PI / 4), 4, 4 * std::sin(DOS_PI / 4)}},
    };
    sdl->rotacion[1] = 25.0f;
    for (const auto& c : casos) {
        t_frame f = Dibuja(c.modo, c.angulo);
        const float* p = escena.luces[0].posicion;
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(c.posicion[i], p[i], 1e-5f) << "mode " << c.modo << ", axis " << i;
        EXPECT_EQ(0.0f, p[3]) << "the light stays directional";
        // OpenGL holds the direction in eye space: fixed in the scene, turned by the camera.
        GLfloat enviada[4];
        glGetLightfv(GL_LIGHT0, GL_POSITION, enviada);
        for (int r = 0; r < 3; r++) {
            double e = f.mv[r] * p[0] + f.mv[4 + r] * p[1] + f.mv[8 + r] * p[2];
            EXPECT_NEAR(e, enviada[r], 1e-4) << "mode " << c.modo << ", eye axis " << r;
        }
    }
}

TEST_F(Escena, TheKindOfTreeDependsOnZAloneFrameAfterFrame) {
    // From high above, mode 3's squares face the camera and every centre shows its own tree.
    Camara(0, 30, 0.5f);
    for (int frame = 0; frame < 2; frame++) {
        t_frame f = Dibuja(3);
        for (float x = -5; x <= 5; x += 2) {
            for (float z = -5; z <= 5; z += 2) {
                // Half a unit below the centre on the screen, clear of the transparent window.
                float c[3];
                f.ojo(x, 0.0f, z, c);
                c[1] -= 0.5f;
                int px, py;
                f.proyecta_ojo(c, px, py);
                EXPECT_TRUE(Muestra(f, px, py, Tipo_En(z))) << "tree at " << x << ", " << z;
            }
        }
    }
}

//----------------------------------------------------------------------------------------------
// Picking
//----------------------------------------------------------------------------------------------

TEST_F(Escena, NothingIsPickedOverBackgroundOrBareGround) {
    Cursor_Sobre(1.0f, -0.6f, 5.0f);
    Dibuja(0);
    ASSERT_TRUE(escena.hay_seleccion);

    // The next frame has no outline, although the frame before had one.
    sdl->raton_x = 5, sdl->raton_y = 5;
    t_frame f = Dibuja(0);
    EXPECT_FALSE(escena.hay_seleccion);
    EXPECT_EQ(0, f.cuenta(CONTORNO));

    // Bare ground: from high above, between the trees' thin edge-on squares.
    Camara(0, 12, 2);
    f = Dibuja(0);
    bool hallado = false;
    for (int y = 100; y < 380 && !hallado; y += 4) {
        for (int x = 100; x < 540 && !hallado; x += 4) {
            hallado = true;
            for (int d = -3; d <= 3; d++)
                hallado = hallado && f.clase(x + d, y) == SUELO && f.clase(x, y + d) == SUELO;
            if (hallado) sdl->raton_x = x, sdl->raton_y = 479 - y;
        }
    }
    ASSERT_TRUE(hallado) << "no bare ground in view";
    Dibuja(0);
    EXPECT_FALSE(escena.hay_seleccion);
}

TEST_F(Escena, TheTreeUnderTheCursorIsOutlinedInEveryMode) {
    // Looking steeply down, a square standing in the scene would show two thirds as high as wide.
    Camara(0, 10, 14);
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        SCOPED_TRACE(testing::Message() << "mode " << modo);
        Cursor_Sobre(-1.0f, -0.3f, 5.0f);
        t_frame f = Dibuja(modo);
        ASSERT_TRUE(escena.hay_seleccion);
        EXPECT_EQ(-1.0f, escena.seleccion_x);
        EXPECT_EQ(5.0f, escena.seleccion_z);

        // The outline is a square parallel to the screen, two units wide, around the centre.
        float c[3];
        f.ojo(-1.0f, 0.0f, 5.0f, c);
        int cx, cy, bx, by;
        f.proyecta_ojo(c, cx, cy);
        float borde[3] = {c[0] + 1.0f, c[1], c[2]};
        f.proyecta_ojo(borde, bx, by);
        const int medio = bx - cx;
        int x0 = 640, x1 = -1, y0 = 480, y1 = -1;
        for (int y = std::max(0, cy - 2 * medio); y < std::min(480, cy + 2 * medio); y++) {
            for (int x = std::max(0, cx - 2 * medio); x < std::min(640, cx + 2 * medio); x++) {
                if (f.clase(x, y) != CONTORNO) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        ASSERT_GE(x1, x0) << "no outline around (" << cx << ", " << cy << ")";
        EXPECT_NEAR(2 * medio, x1 - x0, 6) << "width";
        EXPECT_NEAR(2 * medio, y1 - y0, 6) << "height";
        EXPECT_NEAR(cx, (x0 + x1) / 2, 3) << "centre x";
        EXPECT_NEAR(cy, (y0 + y1) / 2, 3) << "centre y";
    }
}

TEST_F(Escena, ATreeSeenThroughTheGapOfANearerOneIsPicked) {
    // Through the middle of the front tree's transparent window the tree behind it shows.
    Cursor_Sobre(1.0f, 0.4f, 5.0f);
    t_frame f = Dibuja(0);
    EXPECT_TRUE(Muestra(f, sdl->raton_x, 479 - sdl->raton_y, Tipo_En(3.0f)));
    ASSERT_TRUE(escena.hay_seleccion);
    EXPECT_EQ(1.0f, escena.seleccion_x);
    EXPECT_EQ(3.0f, escena.seleccion_z);
}

TEST_F(Escena, TheNearerOfTwoOverlappingTreesIsPickedWhicheverIsDrawnFirst) {
    // From the front, the nearer tree (z = 5) is drawn after the one behind it (z = 3).
    Cursor_Sobre(3.0f, -0.8f, 5.0f);
    Dibuja(0);
    EXPECT_EQ(3.0f, escena.seleccion_x);
    EXPECT_EQ(5.0f, escena.seleccion_z);

    // Turned half round, the nearer tree (z = -5) is drawn before the one behind it.
    sdl->rotacion[1] = 180.0f;
    Cursor_Sobre(-3.0f, -0.8f, -5.0f);
    Dibuja(0);
    ASSERT_TRUE(escena.hay_seleccion);
    EXPECT_EQ(-3.0f, escena.seleccion_x);
    EXPECT_EQ(-5.0f, escena.seleccion_z);
}

TEST_F(Escena, EveryPartOfACrossedTreeCounts) {
    // Where the tree's second square stands, beside its edge-on first square.
    Vista_De_Canto();
    Cursor_Sobre(-5.0f, -0.7f, 1.5f);
    Dibuja(1);
    ASSERT_TRUE(escena.hay_seleccion);
    EXPECT_EQ(-5.0f, escena.seleccion_x);
    EXPECT_EQ(1.0f, escena.seleccion_z);
    t_frame f = Dibuja(0);
    EXPECT_TRUE(Muestra(f, sdl->raton_x, 479 - sdl->raton_y, SUELO));
    EXPECT_FALSE(escena.hay_seleccion) << "mode 0 has only the edge-on square there";
}

//----------------------------------------------------------------------------------------------
// Release
//----------------------------------------------------------------------------------------------

TEST(EscenaLiberada, LeavesNoTextureNameOrDisplayList) {
    Ventana();
    t_escena e;
    Crea_Escena(e);
    std::vector<GLuint> texturas;
    for (int i = 0; i < 7; i++)
        texturas.push_back(e.texturas[i].id_textura);
    for (GLuint n : texturas)
        ASSERT_TRUE(glIsTexture(n)) << "texture " << n;
    const GLuint listas = e.lista_cuadrado;
    ASSERT_TRUE(glIsList(listas) && glIsList(listas + 1) && glIsList(listas + 2));
    Libera_Escena(e);
    EXPECT_FALSE(glIsList(listas) || glIsList(listas + 1) || glIsList(listas + 2));
    for (GLuint n : texturas)
        EXPECT_FALSE(glIsTexture(n)) << "texture " << n;
    EXPECT_EQ(nullptr, e.texturas);
}
