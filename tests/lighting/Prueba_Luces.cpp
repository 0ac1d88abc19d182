// Lights: what each configuration leaves in the OpenGL light (read back with glGetLight*), the
// eye-space positions re-sent each frame, and the markers drawn while the light is on.
#include "Luces.h"
#include "Pruebas_GL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

// Values every light starts each test with, none of them what c_luz sends, so that a parameter
// that was not sent shows.
static const float PREVIO_COLOR[4] = {0.5f, 0.25f, 0.125f, 0.75f};
static const float PREVIO_POSICION[4] = {0, 0, 1, 0};
static const float PREVIO_DIRECCION[3] = {0, 0, -1};
static const float PREVIO_CORTE = 180, PREVIO_EXPONENTE = 0;

// The four lights the tests use.
static const GLenum LUCES[4] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3};

// Sets a light's parameters to the values above, under the identity matrix.
static void Prepara_Luz(GLenum luz) {
    glPushMatrix();
    glLoadIdentity();
    glLightfv(luz, GL_DIFFUSE, PREVIO_COLOR);
    glLightfv(luz, GL_AMBIENT, PREVIO_COLOR);
    glLightfv(luz, GL_SPECULAR, PREVIO_COLOR);
    glLightfv(luz, GL_POSITION, PREVIO_POSICION);
    glLightfv(luz, GL_SPOT_DIRECTION, PREVIO_DIRECCION);
    glLightf(luz, GL_SPOT_CUTOFF, PREVIO_CORTE);
    glLightf(luz, GL_SPOT_EXPONENT, PREVIO_EXPONENTE);
    glPopMatrix();
}

// Whether the n floats of parameter nombre of light luz, as OpenGL holds them, are esperado.
static ::testing::AssertionResult Parametro(GLenum luz, GLenum nombre, const float* esperado,
                                            int n) {
    float hallado[4] = {-99, -99, -99, -99};
    glGetLightfv(luz, nombre, hallado);
    char que[48];
    snprintf(que, sizeof que, "light 0x%X, parameter 0x%X", luz, nombre);
    return Cerca_Vector(que, esperado, hallado, n);
}

// Every test light back to the values above, and off.
static void Prepara_Luces() {
    for (GLenum luz : LUCES) {
        Prepara_Luz(luz);
        glDisable(luz);
    }
}

class Luces : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = Ventana();
        Restablece_Estado();
        Prepara_Luces();
    }
    void TearDown() override {
        for (GLenum luz : LUCES)
            glDisable(luz);
        glLoadIdentity();
    }
    c_sdl_con_opengl* sdl = nullptr;
};

//----------------------------------------------------------------------------------------------
// Configurations
//----------------------------------------------------------------------------------------------

TEST_F(Luces, EachConfigurationSendsItsParametersToItsLight) {
    struct {
        const char* nombre;
        void (c_luz::*configura)(unsigned int);
        GLenum luz;
        bool encendida; // whether the light is on before, and must still be after
        float w;
        bool foco;
    } const casos[] = {
        {"direccional", &c_luz::direccional, GL_LIGHT0, false, 0, false},
        {"puntual", &c_luz::puntual, GL_LIGHT2, true, 1, false},
        {"focal", &c_luz::focal, GL_LIGHT3, false, 1, true},
    };
    const float blanco[4] = {1, 1, 1, 1}, gris[4] = {0.2f, 0.2f, 0.2f, 1};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        Prepara_Luces();
        if (k.encendida) glEnable(k.luz);
        // Under the identity matrix the eye-space values OpenGL keeps are the ones sent.
        glLoadIdentity();
        c_luz l;
        (l.*k.configura)(k.luz);

        EXPECT_EQ(k.luz, l.id_luz);
        EXPECT_EQ(k.w, l.posicion[3]);
        const float posicion[4] = {5, 5, 5, k.w};
        EXPECT_TRUE(Parametro(k.luz, GL_DIFFUSE, blanco, 4));
        EXPECT_TRUE(Parametro(k.luz, GL_AMBIENT, gris, 4));
        EXPECT_TRUE(Parametro(k.luz, GL_SPECULAR, blanco, 4));
        EXPECT_TRUE(Parametro(k.luz, GL_POSITION, posicion, 4));
        const float direccion[3] = {-1, -1, -1}, corte = 45, exponente = 1;
        EXPECT_TRUE(Parametro(k.luz, GL_SPOT_DIRECTION, k.foco ? direccion : PREVIO_DIRECCION, 3));
        EXPECT_TRUE(Parametro(k.luz, GL_SPOT_CUTOFF, k.foco ? &corte : &PREVIO_CORTE, 1));
        EXPECT_TRUE(Parametro(k.luz, GL_SPOT_EXPONENT, k.foco ? &exponente : &PREVIO_EXPONENTE, 1));

        // Neither the light's switch nor lighting as a whole is touched, nor any other light.
        EXPECT_EQ(k.encendida, glIsEnabled(k.luz) == GL_TRUE);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        for (GLenum otra : LUCES) {
            if (otra == k.luz) continue;
            EXPECT_TRUE(Parametro(otra, GL_DIFFUSE, PREVIO_COLOR, 4));
        }
    }
}

TEST_F(Luces, PositionAndDirectionAreResentUnderTheCurrentMatrix) {
    glLoadIdentity();
    c_luz l;
    l.focal(GL_LIGHT1);

    // A camera turned 90 degrees about Y and 10 units back: (x, y, z) goes to (z, y, -x - 10)
    // for points, to (z, y, -x) for directions.
    const float camara[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -10, 1};
    glLoadMatrixf(camara);
    l.difusa[1] = 0;
    l.posicion[0] = 1;
    l.posicion[1] = 2;
    l.posicion[2] = 3;

    // direcciona sends the direction alone: the position in OpenGL is still the old one.
    l.direcciona();
    const float direccion_ojo[3] = {-1, -1, 1}, posicion_vieja[4] = {5, 5, 5, 1};
    EXPECT_TRUE(Parametro(GL_LIGHT1, GL_SPOT_DIRECTION, direccion_ojo, 3));
    EXPECT_TRUE(Parametro(GL_LIGHT1, GL_POSITION, posicion_vieja, 4));

    // posiciona sends the position alone: the new diffuse colour waits for a configuration.
    l.posiciona();
    const float punto_ojo[4] = {3, 2, -11, 1}, blanco[4] = {1, 1, 1, 1};
    EXPECT_TRUE(Parametro(GL_LIGHT1, GL_POSITION, punto_ojo, 4));
    EXPECT_TRUE(Parametro(GL_LIGHT1, GL_DIFFUSE, blanco, 4));

    // A directional light ignores the translation.
    l.posicion[3] = 0;
    l.posiciona();
    const float direccion_luz_ojo[4] = {3, 2, -1, 0};
    EXPECT_TRUE(Parametro(GL_LIGHT1, GL_POSITION, direccion_luz_ojo, 4));
}

TEST_F(Luces, SpotConeSurvivesALaterConfigurationWithoutSpot) {
    struct {
        const char* nombre;
        void (c_luz::*configura)(unsigned int);
        float w;
    } const despues[] = {{"puntual", &c_luz::puntual, 1}, {"direccional", &c_luz::direccional, 0}};
    const float direccion[3] = {-1, -1, -1}, corte = 45, exponente = 1;
    for (const auto& k : despues) {
        SCOPED_TRACE(std::string("focal, then ") + k.nombre);
        glLoadIdentity();
        Prepara_Luz(GL_LIGHT1);
        c_luz l;
        l.focal(GL_LIGHT1);
        // New spot values in the members do not reach OpenGL through the later configuration.
        l.corte = 30;
        l.exponente = 8;
        l.direccion[0] = 1;
        (l.*k.configura)(GL_LIGHT1);
        const float posicion[4] = {5, 5, 5, k.w};
        EXPECT_TRUE(Parametro(GL_LIGHT1, GL_POSITION, posicion, 4));
        EXPECT_TRUE(Parametro(GL_LIGHT1, GL_SPOT_CUTOFF, &corte, 1));
        EXPECT_TRUE(Parametro(GL_LIGHT1, GL_SPOT_EXPONENT, &exponente, 1));
        EXPECT_TRUE(Parametro(GL_LIGHT1, GL_SPOT_DIRECTION, direccion, 3));
    }
}

//----------------------------------------------------------------------------------------------
// Markers
//----------------------------------------------------------------------------------------------

// Window position of the scene point p under the current matrices.
static void Proyecta(const float* p, int& x, int& y) {
    double modelo[16], proyeccion[16], px, py, pz;
    GLint vista[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelo);
    glGetDoublev(GL_PROJECTION_MATRIX, proyeccion);
    glGetIntegerv(GL_VIEWPORT, vista);
    gluProject(p[0], p[1], p[2], modelo, proyeccion, vista, &px, &py, &pz);
    x = static_cast<int>(std::floor(px));
    y = static_cast<int>(std::floor(py));
}

// Whether a red pixel lies within radio pixels of (x, y).
static bool Rojo_Cerca(int x, int y, int radio) {
    for (int j = -radio; j <= radio; j++)
        for (int i = -radio; i <= radio; i++) {
            t_rgba p = Lee_Pixel(x + i, y + j);
            if (p.r > 200 && p.g < 60 && p.b < 60) return true;
        }
    return false;
}

// Pixels of the whole window that are not the clear colour.
static int Pixeles_Dibujados() {
    float fondo[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, fondo);
    std::vector<unsigned char> p(4 * ANCHO_VENTANA * ALTO_VENTANA);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ANCHO_VENTANA, ALTO_VENTANA, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int n = 0;
    for (size_t i = 0; i < p.size(); i += 4)
        for (int c = 0; c < 3; c++)
            if (std::abs(p[i + c] - fondo[c] * 255) > 2) {
                n++;
                break;
            }
    return n;
}

// One marker case: the light's position and spot direction, the scene points that must show
// red (the first is the 8-pixel point) and the points that must not.
struct t_caso_marca {
    const char* nombre;
    void (c_luz::*marca)();
    float posicion[4], direccion[3];
    std::vector<std::vector<float>> dibujados, ausentes;
};

static const t_caso_marca CASOS_MARCA[] = {
    {"ver_direccional: point and segment to the origin",
     &c_luz::ver_direccional,
     {5, 5, 5, 0},
     {0, 3, 0},
     {{5, 5, 5}, {2.5f, 2.5f, 2.5f}, {0.5f, 0.5f, 0.5f}},
     {{-0.8f, -0.8f, -0.8f}, {5, 6.5f, 5}}},
    {"ver_direccional with w = 1: still to the origin",
     &c_luz::ver_direccional,
     {2, 0, 0, 1},
     {0, 3, 0},
     {{2, 0, 0}, {1, 0, 0}},
     {{-1, 0, 0}, {2, 1.5f, 0}}},
    {"ver_puntual: the point alone",
     &c_luz::ver_puntual,
     {2, 0, 0, 1},
     {0, 3, 0},
     {{2, 0, 0}},
     {{1, 0, 0}, {2, 1.5f, 0}}},
    {"ver_focal: segment as long as the direction",
     &c_luz::ver_focal,
     {2, 0, 0, 1},
     {0, 3, 0},
     {{2, 0, 0}, {2, 1.5f, 0}, {2, 2.7f, 0}},
     {{2, 3.8f, 0}, {1, 0, 0}}},
    {"ver_focal on a new light: from (5, 5, 5) to (4, 4, 4)",
     &c_luz::ver_focal,
     {5, 5, 5, 0},
     {-1, -1, -1},
     {{5, 5, 5}, {4.5f, 4.5f, 4.5f}, {4.1f, 4.1f, 4.1f}},
     {{3.3f, 3.3f, 3.3f}, {2.5f, 2.5f, 2.5f}}},
};

// Begins a frame that looks at the markers' part of the scene from a corner, so that no two
// probes share a pixel, sets the point size to tam_previo and draws the marker of case k for a
// light that drives GL_LIGHT2, in red.
static void Dibuja_Marca(c_sdl_con_opengl* sdl, const t_caso_marca& k, float tam_previo) {
    const float ojo[3] = {4, 12, 16}, enfoque[3] = {2.5f, 2.5f, 2.5f};
    for (int i = 0; i < 3; i++) {
        sdl->posicion_camara[i] = ojo[i];
        sdl->enfoque_camara[i] = enfoque[i];
    }
    sdl->empieza();
    glColor3ub(255, 0, 0);
    glPointSize(tam_previo);
    c_luz l;
    l.id_luz = GL_LIGHT2;
    std::copy(k.posicion, k.posicion + 4, l.posicion);
    std::copy(k.direccion, k.direccion + 3, l.direccion);
    (l.*k.marca)();
}

// The point size in force.
static float Tam_Punto() {
    float tam = 0;
    glGetFloatv(GL_POINT_SIZE, &tam);
    return tam;
}

TEST_F(Luces, MarkersDrawNothingWhileTheirLightIsOff) {
    // Other lights on: only the light the object drives counts.
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    for (const t_caso_marca& k : CASOS_MARCA) {
        SCOPED_TRACE(k.nombre);
        Dibuja_Marca(sdl, k, 3);
        EXPECT_EQ(0, Pixeles_Dibujados());
        EXPECT_EQ(3.0f, Tam_Punto());
    }
}

TEST_F(Luces, MarkersShowThePositionAndTheirSegmentWhileTheLightIsOn) {
    glEnable(GL_LIGHT2);
    for (const t_caso_marca& k : CASOS_MARCA) {
        SCOPED_TRACE(k.nombre);
        Dibuja_Marca(sdl, k, 1);
        EXPECT_EQ(8.0f, Tam_Punto());

        int x, y;
        // The point is 8 pixels wide: red 2 pixels from its centre in every direction.
        Proyecta(k.dibujados[0].data(), x, y);
        ASSERT_TRUE(x > 10 && x < ANCHO_VENTANA - 10 && y > 10 && y < ALTO_VENTANA - 10);
        for (int d : {-2, 2}) {
            EXPECT_TRUE(Pixel_Cerca(x + d, y, 255, 0, 0)) << "marker point";
            EXPECT_TRUE(Pixel_Cerca(x, y + d, 255, 0, 0)) << "marker point";
        }
        for (const std::vector<float>& p : k.dibujados) {
            Proyecta(p.data(), x, y);
            EXPECT_TRUE(Rojo_Cerca(x, y, 1)) << "nothing red near (" << p[0] << ", " << p[1] << ", "
                                             << p[2] << "), pixel " << x << ", " << y;
        }
        for (const std::vector<float>& p : k.ausentes) {
            Proyecta(p.data(), x, y);
            EXPECT_FALSE(Rojo_Cerca(x, y, 2)) << "red near (" << p[0] << ", " << p[1] << ", "
                                              << p[2] << "), pixel " << x << ", " << y;
        }
    }
}
