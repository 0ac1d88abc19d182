// Impostors: the vector helpers, the matrices the five transforms leave in OpenGL, and what a
// quad drawn after each of them looks like on screen.
#include "Impostores.h"
#include "Pruebas_GL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <vector>

//----------------------------------------------------------------------------------------------
// Shared helpers
//----------------------------------------------------------------------------------------------

// A model-view matrix given by the eye-space images of the local axes, the local origin and the
// projective row.
struct t_matriz {
    const char* nombre;
    float x[3], y[3], z[3], origen[3];
    float fila3[4];
};

// Column-major array of a t_matriz, as glLoadMatrixf takes it.
static void Monta(const t_matriz& t, float* m) {
    const float* columnas[4] = {t.x, t.y, t.z, t.origen};
    for (int c = 0; c < 4; c++) {
        for (int r = 0; r < 3; r++)
            m[4 * c + r] = columnas[c][r];
        m[4 * c + 3] = t.fila3[c];
    }
}

// The model-view matrices the transforms are tried under. CAMARA looks down by the angle whose
// sine is 0.6, turned 90 degrees about the scene's vertical, translated and scaled by 2;
// HORIZONTAL looks level (M[6] = 0); Y_AL_OJO has local Y pointing straight at the viewer
// (M[6] = 1). PROYECTIVA holds values that floats cannot hold exactly and a projective row that
// is not 0, 0, 0, 1: what comes back in column 3 and row 3 must be the very bits loaded.
// clang-format off
static const t_matriz
    //            name                   local X               local Y
    //            local Z                origin                row 3
    IDENTIDAD  = {"identity",            {1, 0, 0},            {0, 1, 0},
                  {0, 0, 1},             {0, 0, 0},            {0, 0, 0, 1}},
    TRASLACION = {"translation only",    {1, 0, 0},            {0, 1, 0},
                  {0, 0, 1},             {1.5f, -2.25f, -7},   {0, 0, 0, 1}},
    ESCALA     = {"uniform scale of 2",  {2, 0, 0},            {0, 2, 0},
                  {0, 0, 2},             {0, 0, -3},           {0, 0, 0, 1}},
    CAMARA     = {"camera, scale 2",     {0, 1.2f, -1.6f},     {0, 1.6f, 1.2f},
                  {2, 0, 0},             {0.5f, -1.25f, -6},   {0, 0, 0, 1}},
    HORIZONTAL = {"level camera",        {0, 0, -1},           {0, 1, 0},
                  {1, 0, 0},             {2, 0, -5},           {0, 0, 0, 1}},
    Y_AL_OJO   = {"Y towards the eye",   {1, 0, 0},            {0, 0, 1},
                  {0, -1, 0},            {0.5f, 0.25f, -4},    {0, 0, 0, 1}},
    PROYECTIVA = {"projective row",      {0.1f, 0.2f, 0.3f},   {0.7f, -0.6f, 0.35f},
                  {-0.9f, 0.15f, 0.45f}, {1.1f, -2.3f, -7.7f}, {0.125f, -0.5f, 0.25f, 3}};
// clang-format on

// Loads t as the model-view matrix.
static void Carga(const t_matriz& t) {
    float m[16];
    Monta(t, m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
}

// The model-view matrix now in OpenGL.
static std::vector<float> Modelview() {
    std::vector<float> m(16);
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// Whether column c of m is v within tolerancia.
static ::testing::AssertionResult Columna(const std::vector<float>& m, int c, const float* v,
                                          float tolerancia = 1e-6f) {
    return Cerca_Vector("column " + std::to_string(c), v, &m[4 * c], 3, tolerancia);
}

// Whether two floats have the same bits (so 0 and -0 differ, and a NaN equals itself).
static bool Mismos_Bits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

//----------------------------------------------------------------------------------------------
// Vector helpers (no OpenGL needed)
//----------------------------------------------------------------------------------------------

TEST(Vectores, CrossProductTakesTheOrderOfItsArguments) {
    struct {
        float a[3], b[3], c[3];
    } const casos[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{2, 4, 6}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const auto& k : casos) {
        float a[3], b[3], c[3] = {99, 99, 99};
        std::memcpy(a, k.a, sizeof a);
        std::memcpy(b, k.b, sizeof b);
        ProdVectorial(a, b, c);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(k.c[i], c[i])
                << "component " << i << " of (" << k.a[0] << ", " << k.a[1] << ", " << k.a[2]
                << ") x (" << k.b[0] << ", " << k.b[1] << ", " << k.b[2] << ")";
            EXPECT_EQ(k.a[i], a[i]) << "a was changed";
            EXPECT_EQ(k.b[i], b[i]) << "b was changed";
        }
    }
}

TEST(Vectores, NormaliseGivesUnitLengthAndLeavesZeroAlone) {
    struct {
        float v[3], esperado[3];
    } const casos[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{0, 0.5f, 0}, {0, 1, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{2, 2, 2}, {0.57735027f, 0.57735027f, 0.57735027f}},
    };
    for (const auto& k : casos) {
        float v[3];
        std::memcpy(v, k.v, sizeof v);
        Normaliza(v);
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(Cerca("component", k.esperado[i], v[i], 1e-7f))
                << i << " of (" << k.v[0] << ", " << k.v[1] << ", " << k.v[2] << ")";
    }
}

TEST(Vectores, DotProductAndLengthMatchWhatNormaliseDividesBy) {
    struct {
        float a[3], b[3], producto, longitud_a;
    } const casos[] = {
        {{1, 0, 0}, {0, 1, 0}, 0, 1},
        {{1, 2, 3}, {4, -5, 6}, 12, 3.7416574f},
        {{3, 4, 0}, {3, 4, 0}, 25, 5},
        {{0, 0, 0}, {7, 8, 9}, 0, 0},
    };
    for (const auto& k : casos) {
        EXPECT_EQ(k.producto, ProdEscalar(k.a, k.b))
            << "(" << k.a[0] << ", " << k.a[1] << ", " << k.a[2] << ") . (" << k.b[0] << ", "
            << k.b[1] << ", " << k.b[2] << ")";
        const float l = Longitud(k.a);
        EXPECT_TRUE(Cerca("length", k.longitud_a, l, 1e-6f));
        // Normalising divides by this very length, bit for bit.
        float v[3];
        std::memcpy(v, k.a, sizeof v);
        Normaliza(v);
        if (l > 0) {
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(k.a[i] / l, v[i]) << "component " << i;
        }
    }
}

TEST(Vectores, PointTransformIgnoresTheProjectiveRowAndWorksInPlace) {
    struct {
        const char* nombre;
        t_matriz m;
        float v[3], esperado[3];
    } const casos[] = {
        {"identity", IDENTIDAD, {1.5f, -2, 3}, {1.5f, -2, 3}},
        {"translation (1, 2, 3)",
         {"", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {0, 0, 0, 1}},
         {1, 1, 1},
         {2, 3, 4}},
        {"projective row 9, 9, 9, 5 changes nothing",
         {"", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {9, 9, 9, 5}},
         {1, 1, 1},
         {2, 3, 4}},
        // x' needs the old y and y' the old x: writing v early would show here.
        {"90 degrees about Z",
         {"", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}},
         {1, 2, 3},
         {-2, 1, 3}},
        {"scale 2 then translation", ESCALA, {1, -1, 0.5f}, {2, -2, -2}},
    };
    for (const auto& k : casos) {
        float m[16], v[3];
        Monta(k.m, m);
        std::memcpy(v, k.v, sizeof v);
        MulVecMat(v, m);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(k.esperado[i], v[i]) << k.nombre << ", " << i;
    }
}

//----------------------------------------------------------------------------------------------
// Matrices left by the transforms
//----------------------------------------------------------------------------------------------

class Transformadas : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
    }
    void TearDown() override { glLoadIdentity(); }
};

static const float X[3] = {1, 0, 0}, Y[3] = {0, 1, 0}, Z[3] = {0, 0, 1};

TEST_F(Transformadas, ViewAlignedTransformsRewriteTheOrientationBlock) {
    // Column 1 that the cylindrical transform keeps, and s, the M[6] read, that the lying one
    // puts in column 1 as (0, s, 0).
    struct {
        const t_matriz* m;
        float cilindrico_y[3];
        float s;
    } const casos[] = {
        {&IDENTIDAD, {0, 1, 0}, 0},
        {&TRASLACION, {0, 1, 0}, 0},
        {&ESCALA, {0, 2, 0}, 0},
        {&CAMARA, {0, 1.6f, 1.2f}, 1.2f},
        {&HORIZONTAL, {0, 1, 0}, 0},
        {&Y_AL_OJO, {0, 0, 1}, 1},
        {&PROYECTIVA, {0.7f, -0.6f, 0.35f}, 0.35f},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.m->nombre);

        Carga(*k.m);
        Impostor_Esferico();
        std::vector<float> m = Modelview();
        EXPECT_TRUE(Columna(m, 0, X) && Columna(m, 1, Y) && Columna(m, 2, Z)) << "spherical";

        Carga(*k.m);
        Impostor_Cilindrico();
        m = Modelview();
        EXPECT_TRUE(Columna(m, 0, X) && Columna(m, 1, k.cilindrico_y, 0) && Columna(m, 2, Z))
            << "cylindrical";

        Carga(*k.m);
        Impostor_Cilindrico_Tumbado();
        m = Modelview();
        const float y_tumbado[3] = {0, k.s, 0};
        EXPECT_TRUE(Columna(m, 0, X) && Columna(m, 1, y_tumbado, 0) && Columna(m, 2, Y)) << "lying";
    }
}

TEST_F(Transformadas, PointFacingTransformsTurnTowardsThePoint) {
    // Columns 0 to 2 of the spherical result; the cylindrical one has the same columns 0 and 2
    // and keeps column 1 as read.
    struct {
        const char* nombre;
        const t_matriz* m;
        float p[3];
        float x[3], y[3], z[3];
    } const casos[] = {
        {"p along +Z", &IDENTIDAD, {0, 0, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"p along +X: quarter turn", &IDENTIDAD, {5, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"moved: same turn", &TRASLACION, {5, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"scale 2: unit axes", &ESCALA, {5, 0, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"local Z seen as eye X", &HORIZONTAL, {0, 0, 5}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"p up: tips", &IDENTIDAD, {0, 3, 4}, {1, 0, 0}, {0, 0.8f, -0.6f}, {0, 0.6f, 0.8f}},
        {"p up, moved", &TRASLACION, {0, 3, 4}, {1, 0, 0}, {0, 0.8f, -0.6f}, {0, 0.6f, 0.8f}},
        {"looking down, scale 2", &CAMARA, {0, 0, 5}, {0, 0.6f, -0.8f}, {0, 0.8f, 0.6f}, {1, 0, 0}},
        {"p on local Y: collapses", &IDENTIDAD, {0, 5, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"p at the origin: zero", &IDENTIDAD, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        float p[3];
        std::memcpy(p, k.p, sizeof p);

        Carga(*k.m);
        Impostor_Esferico(p);
        std::vector<float> m = Modelview();
        EXPECT_TRUE(Columna(m, 0, k.x) && Columna(m, 1, k.y) && Columna(m, 2, k.z)) << "spherical";

        Carga(*k.m);
        Impostor_Cilindrico(p);
        m = Modelview();
        EXPECT_TRUE(Columna(m, 0, k.x) && Columna(m, 1, k.m->y, 0) && Columna(m, 2, k.z))
            << "cylindrical";

        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(Mismos_Bits(k.p[i], p[i])) << "p[" << i << "]";
    }
}

TEST_F(Transformadas, TranslationAndProjectiveRowComeBackBitForBit) {
    float p[3] = {1.3f, -0.7f, 2.9f};
    struct {
        const char* nombre;
        void (*transforma)(float* p);
    } const transformadas[] = {
        {"spherical", [](float*) { Impostor_Esferico(); }},
        {"cylindrical", [](float*) { Impostor_Cilindrico(); }},
        {"lying", [](float*) { Impostor_Cilindrico_Tumbado(); }},
        {"spherical facing p", [](float* q) { Impostor_Esferico(q); }},
        {"cylindrical facing p", [](float* q) { Impostor_Cilindrico(q); }},
    };
    const t_matriz* matrices[] = {&TRASLACION, &CAMARA, &PROYECTIVA};
    const int intactos[] = {3, 7, 11, 12, 13, 14, 15};
    for (const t_matriz* t : matrices) {
        float leida[16];
        Monta(*t, leida);
        for (const auto& f : transformadas) {
            Carga(*t);
            f.transforma(p);
            std::vector<float> m = Modelview();
            for (int i : intactos)
                EXPECT_TRUE(Mismos_Bits(leida[i], m[i]))
                    << f.nombre << " under " << t->nombre << ": M[" << i << "] was " << leida[i]
                    << ", came back " << m[i];
        }
    }
}

//----------------------------------------------------------------------------------------------
// Drawn checks
//----------------------------------------------------------------------------------------------

// A quad's corners in window coordinates, counter-clockwise from the bottom left.
struct t_esquinas {
    double x[4], y[4];
};

class Dibujo : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = Ventana();
        Restablece_Estado();
        glDisable(GL_CULL_FACE);
    }
    void TearDown() override { glLoadIdentity(); }

    // Begins a frame seen from ojo towards enfoque, with the scene turned by giro about Y.
    void Camara(float ox, float oy, float oz, float ex, float ey, float ez, float giro) {
        sdl->posicion_camara[0] = ox;
        sdl->posicion_camara[1] = oy;
        sdl->posicion_camara[2] = oz;
        sdl->enfoque_camara[0] = ex;
        sdl->enfoque_camara[1] = ey;
        sdl->enfoque_camara[2] = ez;
        sdl->rotacion[1] = giro;
        sdl->empieza();
    }

    c_sdl_con_opengl* sdl = nullptr;
};

// Draws the unit quad of an impostor in one colour.
static void Cuadrado(int r, int g, int b) {
    glColor3ub(r, g, b);
    Cuadrado_XY(0.5f);
}

// Window coordinates of four points given in the coordinates of the model-view matrix m.
static t_esquinas Proyecta(const std::vector<float>& m, const float puntos[4][3]) {
    double modelo[16], proyeccion[16];
    GLint vista[4];
    for (int i = 0; i < 16; i++)
        modelo[i] = m[i];
    glGetDoublev(GL_PROJECTION_MATRIX, proyeccion);
    glGetIntegerv(GL_VIEWPORT, vista);
    t_esquinas e;
    double z;
    for (int i = 0; i < 4; i++)
        gluProject(puntos[i][0], puntos[i][1], puntos[i][2], modelo, proyeccion, vista, &e.x[i],
                   &e.y[i], &z);
    return e;
}

// Probes each corner 3 pixels inside the quad (towards its centre), where the colour must be,
// and 3 pixels outside, where it must not.
static void Comprueba_Esquinas(const t_esquinas& e, int r, int g, int b) {
    double cx = (e.x[0] + e.x[1] + e.x[2] + e.x[3]) / 4,
           cy = (e.y[0] + e.y[1] + e.y[2] + e.y[3]) / 4;
    EXPECT_TRUE(Pixel_Cerca(static_cast<int>(cx), static_cast<int>(cy), r, g, b)) << "centre";
    for (int i = 0; i < 4; i++) {
        double dx = cx - e.x[i], dy = cy - e.y[i], l = std::sqrt(dx * dx + dy * dy);
        dx *= 3 / l;
        dy *= 3 / l;
        SCOPED_TRACE("corner " + std::to_string(i) + " expected at (" + std::to_string(e.x[i]) +
                     ", " + std::to_string(e.y[i]) + ")");
        EXPECT_TRUE(
            Pixel_Cerca(static_cast<int>(e.x[i] + dx), static_cast<int>(e.y[i] + dy), r, g, b))
            << "inside";
        EXPECT_TRUE(
            Pixel_Distinto(static_cast<int>(e.x[i] - dx), static_cast<int>(e.y[i] - dy), r, g, b))
            << "outside";
    }
}

TEST_F(Dibujo, SphericalQuadIsAScreenAlignedSquare) {
    Camara(3, 4, 6, 0, 0.5f, 0, 25);
    glTranslatef(1, 0.5f, -1);
    std::vector<float> antes = Modelview();
    Impostor_Esferico();
    Cuadrado(0, 255, 0);

    // A square centred on the eye-space origin of the object, half a unit each way along the
    // eye's axes: under the frame controller's projection, a square with level sides on screen.
    const float o[3] = {antes[12], antes[13], antes[14]};
    const float esquinas[4][3] = {{o[0] - 0.5f, o[1] - 0.5f, o[2]},
                                  {o[0] + 0.5f, o[1] - 0.5f, o[2]},
                                  {o[0] + 0.5f, o[1] + 0.5f, o[2]},
                                  {o[0] - 0.5f, o[1] + 0.5f, o[2]}};
    std::vector<float> identidad = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Comprueba_Esquinas(Proyecta(identidad, esquinas), 0, 255, 0);
}

TEST_F(Dibujo, CylindricalQuadStandsUprightAlongTheScenesVertical) {
    // The camera looks down on the scene, which is turned about its vertical.
    Camara(2, 5, 6, 0, 0, 0, 30);
    std::vector<float> camara = Modelview();
    const float objeto[3] = {-0.5f, 0.25f, 0.5f};
    glTranslatef(objeto[0], objeto[1], objeto[2]);
    Impostor_Cilindrico();
    Cuadrado(0, 0, 255);

    // The same square standing upright in the scene at the object, its width along the screen's
    // horizontal: the eye's X axis in scene coordinates, row 0 of the camera's rotation.
    const float derecha[3] = {camara[0], camara[4], camara[8]};
    ASSERT_NEAR(0, derecha[1], 1e-6) << "the camera's horizontal must be level in the scene";
    float esquinas[4][3];
    const float lado[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; i++) {
        for (int k = 0; k < 3; k++)
            esquinas[i][k] = objeto[k] + lado[i][0] * derecha[k];
        esquinas[i][1] += lado[i][1];
    }
    Comprueba_Esquinas(Proyecta(camara, esquinas), 0, 0, 255);
}

// Pixels along window row y (or column x when vertical) that are near (r, g, b): first and count.
static void Tramo(bool vertical, int linea, int r, int g, int b, int& primero, int& cuenta) {
    int n = vertical ? ALTO_VENTANA : ANCHO_VENTANA;
    std::vector<unsigned char> p(4 * n);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (vertical)
        glReadPixels(linea, 0, 1, n, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    else
        glReadPixels(0, linea, n, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    primero = -1;
    cuenta = 0;
    for (int i = 0; i < n; i++) {
        if (std::abs(p[4 * i] - r) > 8 || std::abs(p[4 * i + 1] - g) > 8 ||
            std::abs(p[4 * i + 2] - b) > 8)
            continue;
        if (primero < 0) primero = i;
        cuenta++;
    }
}

TEST_F(Dibujo, LyingQuadIsSquashedToTheSineOfTheDownwardAngle) {
    // Camera 5 units from the object, looking at it from above (and from below: upside down).
    struct {
        float y, z, seno;
    } const casos[] = {{3, 4, 0.6f}, {4, 3, 0.8f}, {-3, 4, -0.6f}};
    for (const auto& k : casos) {
        SCOPED_TRACE("sine of the downward angle " + std::to_string(k.seno));
        Camara(0, k.y, k.z, 0, 0, 0, 0);
        Impostor_Cilindrico_Tumbado();
        // The far half of the square (local +Y) in red, the near half in green.
        glColor3ub(255, 0, 0);
        glBegin(GL_QUADS);
        glVertex3f(-0.5f, 0, 0);
        glVertex3f(0.5f, 0, 0);
        glVertex3f(0.5f, 0.5f, 0);
        glVertex3f(-0.5f, 0.5f, 0);
        glColor3ub(0, 255, 0);
        glVertex3f(-0.5f, -0.5f, 0);
        glVertex3f(0.5f, -0.5f, 0);
        glVertex3f(0.5f, 0, 0);
        glVertex3f(-0.5f, 0, 0);
        glEnd();

        int inicio_ancho, ancho, inicio_rojo, alto_rojo, inicio_verde, alto_verde;
        Tramo(false, 240 + (k.seno > 0 ? 5 : -5), 255, 0, 0, inicio_ancho, ancho);
        Tramo(true, 320, 255, 0, 0, inicio_rojo, alto_rojo);
        Tramo(true, 320, 0, 255, 0, inicio_verde, alto_verde);
        // Full width: one unit at distance 5 under the frame controller's projection, whose
        // 45 degree field spans half the window's height per tan(22.5 degrees) at unit distance.
        const double tan_medio_campo = std::tan(std::atan(1.0) / 2);
        EXPECT_NEAR(ALTO_VENTANA / 2 / tan_medio_campo / 5, ancho, 2);
        EXPECT_NEAR(std::fabs(k.seno) * ancho, alto_rojo + alto_verde, 3)
            << "height of the quad on screen";
        // Seen from above the far half shows at the top, seen from below at the bottom.
        EXPECT_EQ(k.seno > 0, inicio_rojo > inicio_verde);
    }
}

TEST_F(Dibujo, PointFacingQuadShowsItsFullFaceToTheLight) {
    // One white directional light and nothing else, so a quad's brightness is the cosine between
    // its normal and the light: 255 when it faces the light squarely.
    const float negro[4] = {0, 0, 0, 1}, blanco[4] = {1, 1, 1, 1};
    Solo_Una_Luz(GL_LIGHT0, negro, blanco);

    struct {
        float luz[3];
        bool nivelada; // in the horizontal plane of the quad's local Y axis
    } const casos[] = {
        {{0, 0, 1}, true},  {{1, 0, 1}, true},  {{-2, 0, 1}, true},
        {{0, 1, 1}, false}, {{1, 2, 2}, false}, {{-1, 1, 0.5f}, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE("light towards (" + std::to_string(k.luz[0]) + ", " +
                     std::to_string(k.luz[1]) + ", " + std::to_string(k.luz[2]) + ")");
        float luz[3];
        std::memcpy(luz, k.luz, sizeof luz);
        const float posicion[4] = {luz[0], luz[1], luz[2], 0};

        Camara(0, 2, 5, 0, 0, 0, 0);
        glLightfv(GL_LIGHT0, GL_POSITION, posicion);
        glPushMatrix();
        Impostor_Esferico(luz);
        Cuadrado(255, 255, 255);
        glPopMatrix();
        EXPECT_TRUE(Pixel_Cerca(320, 240, 255, 255, 255)) << "spherical";

        if (k.nivelada) {
            sdl->empieza();
            glPushMatrix();
            Impostor_Cilindrico(luz);
            Cuadrado(255, 255, 255);
            glPopMatrix();
            EXPECT_TRUE(Pixel_Cerca(320, 240, 255, 255, 255)) << "cylindrical";
        }
    }

    // An unturned quad under the light (1, 2, 2) gets two thirds of it: the probe can tell.
    Camara(0, 2, 5, 0, 0, 0, 0);
    const float oblicua[4] = {1, 2, 2, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, oblicua);
    Cuadrado(255, 255, 255);
    EXPECT_TRUE(Pixel_Cerca(320, 240, 170, 170, 170));
}
