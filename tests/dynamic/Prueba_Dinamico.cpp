// Dynamic impostors: when a tree's picture is baked again (angle and distance thresholds), how
// many a frame and in which order, the textures' lifetime, and the picture on screen.
#include "Dinamico.h"
#include "Pruebas_GL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <type_traits>
#include <vector>

//----------------------------------------------------------------------------------------------
// Shared helpers
//----------------------------------------------------------------------------------------------

// What the bake function was asked for, in order.
struct t_horneada {
    int arbol;
    float direccion[3], distancia, arriba[3];
    unsigned int id_textura;
};

// The bake function's record, and whether it is to refuse.
struct t_registro {
    std::vector<t_horneada> llamadas;
    bool falla = false;
};

// A picture of 2 by 2 pixels on a square of half side 1: the top row green, the bottom row
// blue, all opaque. Records the call.
static float Hornea_Prueba(void* datos, int arbol, const float* d, float distancia, const float* a,
                           unsigned int id) {
    auto* registro = static_cast<t_registro*>(datos);
    registro->llamadas.push_back({arbol, {d[0], d[1], d[2]}, distancia, {a[0], a[1], a[2]}, id});
    if (registro->falla) return 0.0f;
    // Rows from the bottom, as OpenGL counts them.
    const unsigned char pixeles[16] = {0, 0,   255, 255, 0, 0,   255, 255,
                                       0, 255, 0,   255, 0, 255, 0,   255};
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixeles);
    return 1.0f;
}

class Dinamico : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
    }
    t_registro registro;
    std::vector<t_horneada>& llamadas = registro.llamadas;
};

// The eye at distancia from the origin, turned by grados from +Z towards +X.
static void Ojo(float grados, float distancia, float* ojo) {
    double a = grados * M_PI / 180.0;
    ojo[0] = (float)(distancia * std::sin(a));
    ojo[1] = 0.0f;
    ojo[2] = (float)(distancia * std::cos(a));
}

//----------------------------------------------------------------------------------------------
// When to bake
//----------------------------------------------------------------------------------------------

TEST_F(Dinamico, BakesAgainExactlyWhenTheAngleCrossesTheThreshold) {
    struct {
        float umbral, grados;
        int refrescos;
    } casos[] = {{2, 1.95f, 0}, {2, 2.05f, 1},  {5, 4.95f, 0},
                 {5, 5.05f, 1}, {10, 9.95f, 0}, {10, 10.05f, 1}};
    const float centro[3] = {0, 0, 0};
    for (const auto& k : casos) {
        c_impostores_dinamicos d(1, centro, Hornea_Prueba, &registro);
        d.umbral_grados = k.umbral;
        float ojo[3];
        Ojo(0, 10, ojo);
        ASSERT_EQ(1, d.actualiza(ojo)) << "the first picture";
        Ojo(k.grados, 10, ojo);
        EXPECT_EQ(k.refrescos, d.actualiza(ojo))
            << "threshold " << k.umbral << " degrees, eye turned by " << k.grados;
        EXPECT_EQ(k.refrescos, d.refrescos);
        // Turning back within the threshold of the new picture bakes nothing.
        EXPECT_EQ(0, d.actualiza(ojo));
    }
}

TEST_F(Dinamico, BakesAgainWhenTheDistanceLeavesItsFactor) {
    struct {
        float distancia;
        int refrescos;
    } casos[] = {{14.9f, 0}, {15.1f, 1}, {6.7f, 0}, {6.6f, 1}};
    const float centro[3] = {0, 0, 0};
    for (const auto& k : casos) {
        c_impostores_dinamicos d(1, centro, Hornea_Prueba, &registro);
        d.factor_distancia = 1.5f;
        float ojo[3];
        Ojo(0, 10, ojo);
        d.actualiza(ojo);
        Ojo(0, k.distancia, ojo);
        EXPECT_EQ(k.refrescos, d.actualiza(ojo)) << "eye moved from 10 to " << k.distancia;
    }
}

TEST_F(Dinamico, BakesNearestFirstWithinTheBudget) {
    // Ten trees along +X at 1, 2, ..., 10, given out of order; the eye at the origin.
    const int orden[10] = {7, 2, 9, 0, 5, 3, 8, 1, 6, 4};
    float centros[30] = {};
    for (int a = 0; a < 10; a++)
        centros[3 * a] = 1.0f + orden[a];
    c_impostores_dinamicos d(10, centros, Hornea_Prueba, &registro);
    d.presupuesto = 3;
    const float ojo[3] = {0, 0, 0.01f};
    const int por_fotograma[5] = {3, 3, 3, 1, 0};
    for (int f = 0; f < 5; f++)
        EXPECT_EQ(por_fotograma[f], d.actualiza(ojo)) << "frame " << f;
    ASSERT_EQ(10u, llamadas.size());
    for (int k = 0; k < 10; k++) {
        EXPECT_EQ(k, orden[llamadas[k].arbol])
            << "bake " << k << " was of the tree at " << 1 + orden[llamadas[k].arbol];
        EXPECT_EQ(d.id_texturas[llamadas[k].arbol], llamadas[k].id_textura);
        // The direction from the tree to the eye, unit length, the up across it.
        const float* v = llamadas[k].direccion;
        const float* a = llamadas[k].arriba;
        EXPECT_NEAR(1.0f, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1e-5f);
        EXPECT_LT(v[0], -0.99f) << "bake " << k;
        EXPECT_NEAR(0.0f, v[0] * a[0] + v[1] * a[1] + v[2] * a[2], 1e-5f) << "bake " << k;
    }
    // A budget of none bakes nothing, even for a tree that has no picture yet.
    c_impostores_dinamicos sin(2, centros, Hornea_Prueba, &registro);
    sin.presupuesto = 0;
    EXPECT_EQ(0, sin.actualiza(ojo));
}

TEST_F(Dinamico, RefusedBakeKeepsTheOldPictureAndIsTriedAgain) {
    const float centro[3] = {0, 0, 0};
    c_impostores_dinamicos d(1, centro, Hornea_Prueba, &registro);
    float ojo[3];
    Ojo(0, 10, ojo);
    d.actualiza(ojo);
    registro.falla = true;
    Ojo(20, 10, ojo);
    EXPECT_EQ(1, d.actualiza(ojo));
    EXPECT_EQ(1, d.actualiza(ojo)) << "tried again the next frame";
    const float frente[3] = {0, 0, 1};
    EXPECT_TRUE(
        Cerca_Vector("direction of the picture kept", frente, d.direcciones.data(), 3, 1e-6f));
    EXPECT_FLOAT_EQ(10.0f, d.distancias[0]);
    EXPECT_TRUE(d.horneado[0]);
    registro.falla = false;
    EXPECT_EQ(1, d.actualiza(ojo));
    EXPECT_EQ(0, d.actualiza(ojo));
    EXPECT_FLOAT_EQ(10.0f, llamadas.back().distancia);
}

// A copy would delete the same textures twice: copying must not compile.
static_assert(!std::is_copy_constructible<c_impostores_dinamicos>::value &&
                  !std::is_copy_assignable<c_impostores_dinamicos>::value,
              "dynamic impostors own their textures and cannot be copied");

TEST_F(Dinamico, TexturesLiveAsLongAsTheImpostors) {
    const float centros[9] = {0, 0, 0, 2, 0, 0, 4, 0, 0};
    std::vector<unsigned int> nombres;
    {
        c_impostores_dinamicos d(3, centros, Hornea_Prueba, &registro);
        const float ojo[3] = {0, 0, 10};
        d.actualiza(ojo);
        for (int a = 0; a < 3; a++) {
            EXPECT_TRUE(glIsTexture(d.id_texturas[a])) << "tree " << a;
            nombres.push_back(d.id_texturas[a]);
        }
    }
    for (unsigned int n : nombres)
        EXPECT_FALSE(glIsTexture(n)) << "texture " << n << " after the impostors were destroyed";
}

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

TEST_F(Dinamico, PictureStandsUprightUnderARolledCameraAndUnbakedTreesAreNotDrawn) {
    // Two trees; only the first gets a picture (budget 1, the first is nearer). The camera looks
    // from +Z, rolled a quarter turn so that the field's up is the screen's left.
    const float centros[6] = {0, 0, 0, 2, 0, -3};
    c_impostores_dinamicos d(2, centros, Hornea_Prueba, &registro);
    d.presupuesto = 1;
    d.medio_lado[0] = d.medio_lado[1] = 1.0f;
    const float ojo[3] = {0, 0, 6};
    ASSERT_EQ(1, d.actualiza(ojo));
    ASSERT_EQ(0, llamadas[0].arbol);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 6, 0, 0, 0, 1, 0, 0);
    glDisable(GL_LIGHTING);
    // Where the second tree's centre shows on the screen.
    double modelo[16], proyeccion[16], x2, y2, z2;
    GLint vista[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelo);
    glGetDoublev(GL_PROJECTION_MATRIX, proyeccion);
    glGetIntegerv(GL_VIEWPORT, vista);
    gluProject(2, 0, -3, modelo, proyeccion, vista, &x2, &y2, &z2);
    d.activa();
    d.dibuja(0);
    d.dibuja(1);
    d.desactiva();
    glLoadIdentity();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // The picture's top (green) is on the screen's left of the centre, its bottom (blue) on the
    // right; where the second tree would show lies the clear grey.
    const int cx = 320, cy = 240;
    EXPECT_TRUE(Pixel_Cerca(cx - 30, cy, 0, 255, 0)) << "the picture's top";
    EXPECT_TRUE(Pixel_Cerca(cx + 30, cy, 0, 0, 255)) << "the picture's bottom";
    EXPECT_TRUE(Pixel_Cerca((int)x2, (int)y2, 179, 179, 179)) << "no second tree";
}
