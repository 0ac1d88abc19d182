// Octahedral impostors: the mapping between directions and cells, the blending weights of the
// nearest cells, and the atlas baked and drawn from every side.
#include "Error_Estandar.h"
#include "Horneado.h"
#include "Octaedrico.h"
#include "Pruebas_GL.h"
#include "Receta_Atlas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

//----------------------------------------------------------------------------------------------
// Mapping
//----------------------------------------------------------------------------------------------

// Directions need not be unit length: the mapping divides by |x| + |y| + |z|, so directions whose
// components are small integers land exactly on the cell edges they are meant to test.
struct t_caso_celda {
    const char* nombre;
    float d[3];
    int n, i, j;
};

// clang-format off
static const t_caso_celda CASOS_CELDA[] = {
    {"+X",                         { 1,  0,  0}, 8, 7, 7},
    {"-X",                         {-1,  0,  0}, 8, 0, 0},
    {"+Z",                         { 0,  0,  1}, 8, 7, 0},
    {"-Z",                         { 0,  0, -1}, 8, 0, 7},
    {"straight up",                { 0,  1,  0}, 8, 4, 4},
    {"straight up, odd grid",      { 0,  1,  0}, 9, 4, 4},
    {"straight up, one cell",      { 0,  1,  0}, 1, 0, 0},
    {"horizon diagonal +X+Z",      { 1,  0,  1}, 8, 7, 4},
    {"horizon diagonal -X+Z",      {-1,  0,  1}, 8, 4, 0},
    {"horizon diagonal -X-Z",      {-1,  0, -1}, 8, 0, 4},
    {"horizon diagonal +X-Z",      { 1,  0, -1}, 8, 4, 7},
    {"upper diagonal (1, 1, 1)",   { 1,  1,  1}, 8, 6, 4},
    {"upper diagonal (-1, 1, -1)", {-1,  1, -1}, 8, 1, 4},
    {"below the horizon, +X",      { 1, -1,  0}, 8, 7, 7},
    {"below the horizon, +X+Z",    { 3, -9,  3}, 8, 7, 4},
    {"straight down",              { 0, -1,  0}, 8, 4, 4},
    {"no direction at all",        { 0,  0,  0}, 8, 4, 4},
    // u = 0.5 exactly: the edge between cells 2 and 3 of 4 belongs to the upper cell.
    {"edge u = 0.5",               { 1,  2,  1}, 4, 3, 2},
    // u = -0.5 exactly.
    {"edge u = -0.5",              {-1,  2, -1}, 4, 1, 2},
    // u = 0.5 - 1/64, just short of the edge.
    {"just short of u = 0.5",      {31, 66, 31}, 4, 2, 2},
    // w = 0.5 exactly.
    {"edge w = 0.5",               { 1,  2, -1}, 4, 2, 3},
    // u = w = 1, the grid's far corner, clamped into the last cell.
    {"far corner",                 { 1,  0,  0}, 4, 3, 3},
};
// clang-format on

TEST(Mapeo, DirectionsFallInTheirKnownCells) {
    for (const t_caso_celda& k : CASOS_CELDA) {
        int i = -1, j = -1;
        Celda_Octaedrica(k.d, k.n, &i, &j);
        EXPECT_EQ(k.i, i) << k.nombre << " (n = " << k.n << "): i";
        EXPECT_EQ(k.j, j) << k.nombre << " (n = " << k.n << "): j";
    }
}

TEST(Mapeo, CellCentresGoRoundTripAndPointIntoTheUpperHemisphere) {
    for (int n : {1, 2, 3, 8, 12, 16}) {
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < n; j++) {
                float d[3];
                Centro_Celda_Octaedrica(i, j, n, d);
                std::string celda = "n = " + std::to_string(n) + ", cell (" + std::to_string(i) +
                                    ", " + std::to_string(j) + ")";
                EXPECT_GE(d[1], 0.0f) << celda;
                EXPECT_NEAR(1.0f, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-6f)
                    << celda;
                int ii, jj;
                Celda_Octaedrica(d, n, &ii, &jj);
                EXPECT_EQ(i, ii) << celda;
                EXPECT_EQ(j, jj) << celda;
            }
        }
    }
}

TEST(Mapeo, SquarePointsMapBackToTheirDirections) {
    // Points of the square, the corners (on the horizon) included, come back from their
    // direction unchanged.
    const float puntos[][2] = {{0, 0},  {1, 1},         {-1, -1},     {1, -1},
                               {-1, 1}, {0.25f, -0.5f}, {0.9f, 0.3f}, {-0.6f, 0.6f}};
    for (const auto& p : puntos) {
        float d[3], u, w;
        Direccion_Octaedrica(p[0], p[1], d);
        Coordenadas_Octaedricas(d, &u, &w);
        EXPECT_NEAR(p[0], u, 1e-6f) << "point (" << p[0] << ", " << p[1] << ")";
        EXPECT_NEAR(p[1], w, 1e-6f) << "point (" << p[0] << ", " << p[1] << ")";
    }
}

//----------------------------------------------------------------------------------------------
// Blending weights
//----------------------------------------------------------------------------------------------

TEST(Mezcla, AtACellCentreThatCellTakesTheWholeWeight) {
    for (int n : {8, 12}) {
        for (int i = 0; i < n; i += 3) {
            for (int j = 0; j < n; j += 2) {
                float d[3];
                Centro_Celda_Octaedrica(i, j, n, d);
                t_mezcla_octaedrica m;
                Mezcla_Octaedrica(d, n, &m);
                EXPECT_EQ(i, m.i[0]) << "n = " << n << ", cell (" << i << ", " << j << ")";
                EXPECT_EQ(j, m.j[0]) << "n = " << n << ", cell (" << i << ", " << j << ")";
                EXPECT_NEAR(1.0f, m.peso[0], 1e-4f)
                    << "n = " << n << ", cell (" << i << ", " << j << ")";
            }
        }
    }
}

TEST(Mezcla, WeightsAreBarycentricOverThreeNeighbouringCells) {
    // n = 4: centres at -0.75, -0.25, 0.25, 0.75. (u, w) = (0.125, -0.0625) lies in the square of
    // the centres of cells (1, 1) to (2, 2), at a = 0.75, b = 0.375 from (1, 1): past the diagonal,
    // so in the triangle where (2, 2) weighs a + b - 1 = 0.125, (1, 2) 1 - a = 0.25 and (2, 1)
    // 1 - b = 0.625.
    float d[3];
    Direccion_Octaedrica(0.125f, -0.0625f, d);
    t_mezcla_octaedrica m;
    Mezcla_Octaedrica(d, 4, &m);
    const int i[3] = {2, 1, 2}, j[3] = {1, 2, 2};
    const float peso[3] = {0.625f, 0.25f, 0.125f};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(i[k], m.i[k]) << "blend cell " << k;
        EXPECT_EQ(j[k], m.j[k]) << "blend cell " << k;
        EXPECT_NEAR(peso[k], m.peso[k], 1e-5f) << "blend cell " << k;
    }
}

TEST(Mezcla, OutsideTheOutermostCentresTheBorderCellsStandIn) {
    // On the horizon, beyond the last centres, every cell named is a cell of the grid and the
    // weights still add up to 1.
    const float d[][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0.3f, 0, -1}, {0, -1, 0}};
    for (const auto& v : d) {
        t_mezcla_octaedrica m;
        Mezcla_Octaedrica(v, 12, &m);
        float suma = 0;
        for (int k = 0; k < 3; k++) {
            EXPECT_TRUE(m.i[k] >= 0 && m.i[k] < 12 && m.j[k] >= 0 && m.j[k] < 12)
                << "direction (" << v[0] << ", " << v[1] << ", " << v[2] << "): cell (" << m.i[k]
                << ", " << m.j[k] << ")";
            EXPECT_GE(m.peso[k], 0.0f);
            suma += m.peso[k];
        }
        EXPECT_NEAR(1.0f, suma, 1e-5f);
    }
}

//----------------------------------------------------------------------------------------------
// The atlas
//----------------------------------------------------------------------------------------------

// A cube from -1 to 1 with a colour on each face, unlit: +X red, -X cyan, +Y green, -Y magenta,
// +Z blue, -Z yellow.
struct t_cara {
    int eje, signo;
    unsigned char color[3];
};
static const t_cara CARAS[6] = {{0, 1, {255, 0, 0}}, {0, -1, {0, 255, 255}},
                                {1, 1, {0, 255, 0}}, {1, -1, {255, 0, 255}},
                                {2, 1, {0, 0, 255}}, {2, -1, {255, 255, 0}}};

// The face a view from direction d sees at its centre: the one the ray from the cube's centre
// towards d leaves by, that of d's largest component. margen is how much larger it is than the
// next.
static const t_cara& Cara_Vista(const float* d, float* margen) {
    int eje = 0;
    for (int k = 1; k < 3; k++)
        if (std::fabs(d[k]) > std::fabs(d[eje])) eje = k;
    *margen = 1.0f;
    for (int k = 0; k < 3; k++)
        if (k != eje) *margen = std::min(*margen, std::fabs(d[eje]) - std::fabs(d[k]));
    return CARAS[2 * eje + (d[eje] < 0)];
}

// The display list of the coloured cube.
static unsigned int Lista_Cubo() {
    unsigned int lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (const t_cara& c : CARAS) {
        glColor3ubv(c.color);
        // The face's corners, counter-clockwise seen from outside.
        int a = (c.eje + 1) % 3, b = (c.eje + 2) % 3;
        const float esquinas[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; k++) {
            float v[3];
            v[c.eje] = (float)c.signo;
            v[a] = esquinas[k][0] * c.signo;
            v[b] = esquinas[k][1];
            glVertex3fv(v);
        }
    }
    glEnd();
    glPopAttrib();
    glEndList();
    return lista;
}

// A copy would delete the same texture twice: copying must not compile.
static_assert(!std::is_copy_constructible<c_atlas_octaedrico>::value &&
                  !std::is_copy_assignable<c_atlas_octaedrico>::value,
              "an atlas owns its texture and cannot be copied");

class Atlas : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        glDisable(GL_CULL_FACE);
        lista = Lista_Cubo();
    }
    void TearDown() override {
        glDeleteLists(lista, 1);
        glLoadIdentity();
    }
    unsigned int lista = 0;
};

TEST_F(Atlas, EachCellShowsTheFaceItsDirectionSees) {
    const int n = 4, lado = 16;
    c_atlas_octaedrico atlas(n, lado);
    c_horneador h;
    t_celda_horneada celdas = {&h, lista, 0.0f, 0};
    ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celdas));
    // Framed on the sphere round the box: the same square for every cell.
    EXPECT_NEAR(std::sqrt(3.0f), atlas.medio_lado, 1e-5f);

    std::vector<unsigned char> texeles(4 * n * lado * n * lado);
    glBindTexture(GL_TEXTURE_2D, atlas.id_textura);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texeles.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int probadas = 0;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            float d[3], margen;
            Centro_Celda_Octaedrica(i, j, n, d);
            const t_cara& c = Cara_Vista(d, &margen);
            if (margen < 0.05f) continue;
            probadas++;
            // The centre texel of the cell, and the corner, outside the cube's outline.
            for (int esquina = 0; esquina < 2; esquina++) {
                int x = i * lado + (esquina ? 0 : lado / 2),
                    y = j * lado + (esquina ? 0 : lado / 2);
                const unsigned char* t = &texeles[4 * (y * n * lado + x)];
                const int esperado[4] = {c.color[0], c.color[1], c.color[2], 255};
                bool bien = true;
                for (int k = 0; k < (esquina ? 0 : 4); k++)
                    bien = bien && std::abs(t[k] - esperado[k]) <= 8;
                if (esquina) bien = t[3] == 0;
                EXPECT_TRUE(bien) << "cell (" << i << ", " << j << "), texel (" << x << ", " << y
                                  << "): expected "
                                  << (esquina ? "alpha 0"
                                              : "face colour (" + std::to_string(c.color[0]) +
                                                    ", " + std::to_string(c.color[1]) + ", " +
                                                    std::to_string(c.color[2]) + ", 255)")
                                  << ", found (" << (int)t[0] << ", " << (int)t[1] << ", "
                                  << (int)t[2] << ", " << (int)t[3] << ")";
            }
        }
    }
    EXPECT_GE(probadas, 12) << "cells with a clear face";
}

TEST_F(Atlas, DrawnFromAnySideTheImpostorShowsThatSidesFace) {
    c_atlas_octaedrico atlas(8, 32);
    c_horneador h;
    t_celda_horneada celdas = {&h, lista, 0.0f, 0};
    ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celdas));
    // Eye positions (at distance 6 from the cube), the camera's up, and the face expected at the
    // screen's centre. Below the horizon the horizon's view stands in; straight below, the view
    // from straight above.
    struct {
        const char* nombre;
        float ojo[3], arriba[3];
        int cara;
    } casos[] = {
        {"from +X", {6, 0.5f, 0.3f}, {0, 1, 0}, 0},
        {"from -Z", {0.4f, 1, -6}, {0, 1, 0}, 5},
        {"from above", {0, 6, 0}, {1, 0, 0}, 2},
        {"from below, as from the horizon beneath", {0.1f, -6, 0}, {1, 0, 0}, 0},
        {"from straight below, as from above", {0, -6, 0}, {1, 0, 0}, 2},
    };
    for (bool mezcla : {false, true}) {
        t_dibujo_atlas dibujo;
        dibujo.mezcla = mezcla;
        for (const auto& k : casos) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            gluLookAt(k.ojo[0], k.ojo[1], k.ojo[2], 0, 0, 0, k.arriba[0], k.arriba[1], k.arriba[2]);
            glDisable(GL_LIGHTING);
            glDisable(GL_FOG);
            atlas.activa(dibujo);
            atlas.dibuja();
            atlas.desactiva();
            const unsigned char* c = CARAS[k.cara].color;
            EXPECT_TRUE(Pixel_Cerca(320, 240, c[0], c[1], c[2], 12))
                << k.nombre << (mezcla ? ", blended" : ", nearest cell");
            // The cube's outline, seen along an axis, is a square of half side 1 on screen; the
            // impostor's square is wider (the sphere's), its corners transparent.
            EXPECT_TRUE(Pixel_Cerca(5, 5, 179, 179, 179)) << k.nombre;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    for (GLenum u : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(u);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << u - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

//----------------------------------------------------------------------------------------------
// The better atlas: the model's centre and sphere, perspective cells, trimming, mipmaps
//----------------------------------------------------------------------------------------------

TEST(Atlas_Mejorado, CentreSphereAndMemoryOfKnownModels) {
    // A 2 by 4 rectangle's corners, and a lone point.
    const float rectangulo[] = {0, 0, 0, 2, 0, 0, 0, 4, 0, 2, 4, 0};
    float centro[3];
    Centroide_Vertices(rectangulo, 4, centro);
    EXPECT_NEAR(1.0f, centro[0], 1e-6f);
    EXPECT_NEAR(2.0f, centro[1], 1e-6f);
    EXPECT_NEAR(0.0f, centro[2], 1e-6f);
    EXPECT_NEAR(std::sqrt(5.0f), Radio_Vertices(rectangulo, 4, centro), 1e-6f);
    // About another point the sphere reaches the farthest corner.
    const float esquina[3] = {0, 0, 0};
    EXPECT_NEAR(std::sqrt(20.0f), Radio_Vertices(rectangulo, 4, esquina), 1e-6f);
    Centroide_Vertices(rectangulo, 0, centro);
    EXPECT_EQ(0.0f, centro[0] + centro[1] + centro[2]) << "no vertices: the origin";
    // 12 by 12 cells of 256 RGBA texels, and a third more with the mipmap levels.
    EXPECT_EQ(4.0 * 3072 * 3072, Bytes_Atlas(12, 256, false));
    EXPECT_EQ(4.0 * 3072 * 3072 * 4 / 3, Bytes_Atlas(12, 256, true));
}

TEST_F(Atlas, CellsFramedOnAGivenSphereOrInPerspective) {
    c_atlas_octaedrico atlas(2, 16);
    c_horneador h;
    // A sphere of radius 2.5 about a point off the box's centre frames every cell on 2.5.
    const float centro[3] = {0.0f, 0.3f, 0.0f};
    Encuadra_Esfera(h, centro, 2.5f);
    t_celda_horneada celdas = {&h, lista, 0.0f, 0};
    ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celdas));
    EXPECT_NEAR(2.5f, atlas.medio_lado, 1e-4f);
    for (int e = 0; e < 3; e++)
        EXPECT_NEAR(centro[e], h.centro[e], 1e-6f) << "the baker's centre, axis " << e;
    // In perspective from 6 units the square at the centre's plane holds the sphere's outline.
    celdas.distancia = 6.0f;
    ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celdas));
    EXPECT_NEAR(2.5f * 6.0f / std::sqrt(36.0f - 6.25f), atlas.medio_lado, 1e-4f);
}

// The window's pixels, RGB, after drawing the atlas from the eye.
static std::vector<unsigned char> Dibuja_Desde(c_atlas_octaedrico& atlas, const float* ojo,
                                               const t_dibujo_atlas& dibujo = t_dibujo_atlas()) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(ojo[0], ojo[1], ojo[2], 0, 0, 0, 0, 1, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    atlas.activa(dibujo);
    atlas.dibuja();
    atlas.desactiva();
    std::vector<unsigned char> rgb(3 * ANCHO_VENTANA * ALTO_VENTANA);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ANCHO_VENTANA, ALTO_VENTANA, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return rgb;
}

TEST_F(Atlas, TrimmedSquaresDrawTheSamePixelsOnLessArea) {
    t_receta_atlas receta;
    receta.vistas = 8;
    receta.lado_celda = 32;
    receta.recorte = true;
    c_atlas_octaedrico entero(8, 32), recortado(receta);
    c_horneador h;
    t_celda_horneada celdas = {&h, lista, 0.0f, 0};
    ASSERT_TRUE(entero.hornea(Hornea_Celda, &celdas));
    ASSERT_TRUE(recortado.hornea(Hornea_Celda, &celdas));
    EXPECT_TRUE(entero.recortes.empty());
    ASSERT_EQ(4u * 8 * 8, recortado.recortes.size());
    // The cube's outline fills from 1 / sqrt(3) to sqrt(2 / 3) of the sphere's square a side:
    // the trimmed squares are at most about two thirds of the whole, never all of it.
    double area = 0.0;
    for (size_t c = 0; c < recortado.recortes.size(); c += 4) {
        const float* r = &recortado.recortes[c];
        area += (r[2] - r[0]) * (r[3] - r[1]) / 4.0;
    }
    area /= 64.0;
    EXPECT_GT(area, 0.3);
    EXPECT_LT(area, 0.75);
    const float ojos[][3] = {{6, 0.5f, 0.3f}, {0.4f, 1, -6}, {2, 5, 2}, {-4, 2, 4}};
    for (bool mezcla : {false, true}) {
        t_dibujo_atlas dibujo;
        dibujo.mezcla = mezcla;
        for (const auto& ojo : ojos) {
            const std::vector<unsigned char> a = Dibuja_Desde(entero, ojo, dibujo);
            const std::vector<unsigned char> b = Dibuja_Desde(recortado, ojo, dibujo);
            int distintos = 0, cubiertos = 0;
            for (size_t p = 0; p < a.size(); p += 3) {
                cubiertos += a[p] != 179 || a[p + 1] != 179 || a[p + 2] != 179;
                bool igual = true;
                for (int c = 0; c < 3; c++)
                    igual = igual && std::abs(a[p + c] - b[p + c]) <= 2;
                distintos += !igual;
            }
            EXPECT_GT(cubiertos, 1000) << "the cube should show";
            EXPECT_LE(distintos, 3)
                << (mezcla ? "blended" : "nearest cell") << ", eye (" << ojo[0] << ", " << ojo[1]
                << ", " << ojo[2] << "): pixels that trimming changed";
        }
    }
}

TEST_F(Atlas, MipmapLevelsAverageEachCellWithinItself) {
    const int n = 4, lado = 16, niveles = 4; // 16, 8, 4, 2, 1 texels a cell
    t_receta_atlas receta;
    receta.vistas = n;
    receta.lado_celda = lado;
    receta.mipmaps = true;
    c_atlas_octaedrico atlas(receta);
    c_horneador h;
    t_celda_horneada celdas = {&h, lista, 0.0f, 0};
    ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celdas));
    glBindTexture(GL_TEXTURE_2D, atlas.id_textura);
    GLint maximo = 0, filtro = 0, ancho = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maximo);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filtro);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, niveles, GL_TEXTURE_WIDTH, &ancho);
    EXPECT_EQ(niveles, maximo) << "down to one texel a cell, no further";
    EXPECT_EQ(GL_LINEAR_MIPMAP_LINEAR, filtro);
    ASSERT_EQ(n, ancho);
    std::vector<unsigned char> base(4 * n * lado * n * lado), ultimo(4 * n * n);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, base.data());
    glGetTexImage(GL_TEXTURE_2D, niveles, GL_RGBA, GL_UNSIGNED_BYTE, ultimo.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            // The cell's mean alpha, and its colour weighted by alpha, from the first level.
            double alfa = 0.0, color[3] = {0, 0, 0};
            for (int y = 0; y < lado; y++) {
                for (int x = 0; x < lado; x++) {
                    const unsigned char* t = &base[4 * ((j * lado + y) * n * lado + i * lado + x)];
                    alfa += t[3];
                    for (int c = 0; c < 3; c++)
                        color[c] += t[c] * t[3];
                }
            }
            const unsigned char* u = &ultimo[4 * (j * n + i)];
            SCOPED_TRACE("cell (" + std::to_string(i) + ", " + std::to_string(j) + ")");
            // Rounding at each of four levels: a few steps at most.
            EXPECT_NEAR(alfa / (lado * lado), u[3], 3.0);
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(color[c] / alfa, u[c], 4.0) << "channel " << c;
        }
    }
}

// A cell function that only counts its calls.
static bool Cuenta_Celda(void* datos, const float*, const float*, int, unsigned int, int, int,
                         float*) {
    ++*static_cast<int*>(datos);
    return true;
}

TEST_F(Atlas, ASizeThatCannotBeBakedIsReportedAndNothingIsBaked) {
    GLint maximo = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximo);
    const int n = VISTAS_MAXIMAS_RECETA, lado = maximo / VISTAS_MAXIMAS_RECETA + 1;
    const std::string vistas = "Falla Receta_Atlas: 0 vistas por lado, se esperan de 1 a " +
                               std::to_string(VISTAS_MAXIMAS_RECETA) + "\n";
    const struct {
        int n, lado;
        std::string linea;
    } casos[] = {// Within the recipe's ranges, over the driver's texture limit.
                 {n, lado,
                  "Falla Atlas Octaedrico: " + std::to_string(n) + " por " + std::to_string(n) +
                      " celdas de " + std::to_string(lado) + " pixeles, mas de " +
                      std::to_string(maximo) + "\n"},
                 // No views or no pixels are no size at all, whatever the driver takes.
                 {0, 0, vistas},
                 {0, 16, vistas},
                 {4, 0,
                  "Falla Receta_Atlas: celdas de 0 pixeles, se esperan de 1 a " +
                      std::to_string(LADO_CELDA_MAXIMO_RECETA) + "\n"},
                 {70000, 70000,
                  "Falla Receta_Atlas: 70000 vistas por lado, se esperan de 1 a " +
                      std::to_string(VISTAS_MAXIMAS_RECETA) + "\n"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.n << " cells of " << c.lado);
        c_atlas_octaedrico atlas(c.n, c.lado);
        int celdas = 0;
        c_error_estandar error;
        EXPECT_FALSE(atlas.hornea(Cuenta_Celda, &celdas));
        EXPECT_EQ(0, celdas);
        EXPECT_EQ(c.linea, error.texto());
    }
}
