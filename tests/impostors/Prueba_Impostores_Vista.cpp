// Impostors drawn from baked views: the picture's up for a direction, the eye in local
// coordinates, the baking camera's axes, the camera-facing square and what it shows.
#include "Impostores_Vista.h"
#include "Pruebas_GL.h"

#include <GL/gl.h>
#include <GL/glu.h>

//----------------------------------------------------------------------------------------------
// The view's orientation
//----------------------------------------------------------------------------------------------

TEST(Vista, PictureUpIsTheVerticalAcrossTheView) {
    struct {
        float d[3], arriba[3];
    } casos[] = {
        {{0, 0, 5}, {0, 1, 0}},
        {{3, 0, 0}, {0, 1, 0}},
        {{1, 1, 0}, {-0.70710678f, 0.70710678f, 0}},
        {{0, 2, 0}, {0, 0, -1}},
        {{0, -2, 0}, {0, 0, -1}},
    };
    for (const auto& k : casos) {
        float a[3];
        Arriba_Vista(k.d, a);
        EXPECT_TRUE(Cerca_Vector("up", k.arriba, a, 3, 1e-6f))
            << "view (" << k.d[0] << ", " << k.d[1] << ", " << k.d[2] << ")";
    }
}

class Orientacion : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { glLoadIdentity(); }
};

TEST_F(Orientacion, EyeIsFoundThroughRotationTranslationAndScale) {
    const float ojo[3] = {3, 7, -2};
    gluLookAt(ojo[0], ojo[1], ojo[2], 0.5, 1, 0, 0, 1, 0);
    glRotatef(40, 0.3f, 1, 0.2f);
    glTranslatef(1, -2, 0.5f);
    glScalef(2, 2, 2);
    float local[3];
    Ojo_Local(local);
    // Back through the local transforms: the eye in the field's coordinates.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float eye[3];
    for (int r = 0; r < 3; r++)
        eye[r] = m[r] * local[0] + m[4 + r] * local[1] + m[8 + r] * local[2] + m[12 + r];
    const float cero[3] = {0, 0, 0};
    EXPECT_TRUE(Cerca_Vector("eye-space image of the local eye", cero, eye, 3, 1e-4f));
}

TEST_F(Orientacion, SquareStandsAlongTheImageOfThePicturesUp) {
    // Looking straight down, with the camera's up along +X, a picture whose up is -Z must stand
    // with its local Y along the image of -Z; the model's scale of 2 is kept.
    gluLookAt(0, 10, 0, 0, 0, 0, 1, 0, 0);
    glScalef(2, 2, 2);
    const float centro[3] = {0.5f, 1, 0}, arriba[3] = {0, 0, -1};
    float antes[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, antes);
    Impostor_Vista(centro, arriba);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // This camera sends the field's +Z to the eye's X and +X to the eye's Y, so -Z shows as the
    // eye's -X; the square's X follows a quarter turn on, along the eye's +Y.
    const float x[3] = {0, 2, 0}, y[3] = {-2, 0, 0};
    EXPECT_TRUE(Cerca_Vector("local X", x, &m[0], 3, 1e-5f));
    EXPECT_TRUE(Cerca_Vector("local Y", y, &m[4], 3, 1e-5f));
    const float z[3] = {0, 0, 2};
    EXPECT_TRUE(Cerca_Vector("local Z", z, &m[8], 3, 1e-5f));
    // The square sits on the centre: (0.5, 1, 0) scaled by 2 through the camera.
    float o[3];
    for (int r = 0; r < 3; r++)
        o[r] = antes[r] * centro[0] + antes[4 + r] * centro[1] + antes[8 + r] * centro[2] +
               antes[12 + r];
    EXPECT_TRUE(Cerca_Vector("centre", o, &m[12], 3, 1e-5f));
}

TEST_F(Orientacion, PlaneTakesTheBakingCamerasAxesAfterTheCurrentMatrix) {
    // The camera's Z is the direction, its X is up x Z and its Y is made perpendicular to both,
    // whatever the lengths given; the centre is added after the matrix already there.
    struct {
        const char* nombre;
        float direccion[3], arriba[3], x[3], y[3], z[3];
    } const casos[] = {
        {"from the front", {0, 0, 2}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"from +X", {3, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"up leaning towards the eye", {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"from above, up -Z", {0, 5, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    const float centro[3] = {0.5f, -1, 2};
    for (const auto& k : casos) {
        glLoadIdentity();
        glTranslatef(10, 20, 30);
        Plano_Vista(centro, k.direccion, k.arriba);
        float m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_TRUE(Cerca_Vector(std::string(k.nombre) + ": X", k.x, &m[0], 3, 1e-6f));
        EXPECT_TRUE(Cerca_Vector(std::string(k.nombre) + ": Y", k.y, &m[4], 3, 1e-6f));
        EXPECT_TRUE(Cerca_Vector(std::string(k.nombre) + ": Z", k.z, &m[8], 3, 1e-6f));
        const float origen[3] = {10.5f, 19, 32};
        EXPECT_TRUE(Cerca_Vector(std::string(k.nombre) + ": origin", origen, &m[12], 3, 1e-6f));
    }
}

//----------------------------------------------------------------------------------------------
// The square
//----------------------------------------------------------------------------------------------

// A 2 by 2 texture, rows from the bottom: red, green; blue, white. Nearest texels, so each
// quarter of the texture is one colour.
static const unsigned char TEXELES[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                          0,   0, 255, 255, 255, 255, 255, 255};

class CuadradoVista : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        glGenTextures(1, &textura);
        glBindTexture(GL_TEXTURE_2D, textura);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, TEXELES);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        Prepara_2D();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override {
        glDisable(GL_TEXTURE_2D);
        glDeleteTextures(1, &textura);
        Restablece_Estado();
    }
    unsigned int textura = 0;
};

TEST_F(CuadradoVista, ShowsTheGivenPartOfTheTextureTheRightWayUp) {
    // The whole texture: its bottom row along the square's bottom, its first column on the left.
    Cuadrado_Vista(1, 0, 0, 1, 1);
    EXPECT_TRUE(Pixel_Cerca(160, 120, 255, 0, 0)) << "lower left";
    EXPECT_TRUE(Pixel_Cerca(480, 120, 0, 255, 0)) << "lower right";
    EXPECT_TRUE(Pixel_Cerca(160, 360, 0, 0, 255)) << "upper left";
    EXPECT_TRUE(Pixel_Cerca(480, 360, 255, 255, 255)) << "upper right";
    float normal[4];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    const float z[3] = {0, 0, 1};
    EXPECT_TRUE(Cerca_Vector("normal", z, normal, 3, 0));

    // Half the side, and only the upper right texel over it.
    glClear(GL_COLOR_BUFFER_BIT);
    Cuadrado_Vista(0.5f, 0.5f, 0.5f, 1, 1);
    const int dentro[2][2] = {{200, 150}, {440, 330}};
    for (const auto& p : dentro)
        EXPECT_TRUE(Pixel_Cerca(p[0], p[1], 255, 255, 255))
            << "inside, at " << p[0] << ", " << p[1];
    EXPECT_TRUE(Pixel_Cerca(100, 240, 0, 0, 0)) << "outside the half-size square";
}
