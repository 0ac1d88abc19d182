// Receta_Atlas: the recipes the check refuses and why, the named recipes baked, the framing a
// recipe asks for, the recipe kept in the atlas's description, and what an atlas gives a user
// drawing many (its cells' squares, its mean colour) and how it draws an option it cannot.
#include "Archivo_Atlas.h"
#include "Error_Estandar.h"
#include "Octaedrico.h"
#include "Pruebas_GL.h"
#include "Receta_Atlas.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// The check
//----------------------------------------------------------------------------------------------

// A recipe the check refuses, the limits it is checked against, and the line it gives.
struct t_rechazo_receta {
    // Label shown by SCOPED_TRACE when one of the case's expectations fails.
    const char* nombre;
    // Applied to a default t_receta_atlas, so each case differs from the passing recipe in just
    // the fault it names.
    void (*cambia)(t_receta_atlas&);
    // The drawable side and texture limit passed to both Comprueba_Receta and Motivo_Receta; cases
    // whose fault does not depend on them give 0.
    int lado_dibujable, lado_textura;
    const char* linea;
};

// Each case must be refused twice over: Comprueba_Receta returns false and writes its line once,
// prefixed "Falla Receta_Atlas: " and ended by a newline, while Motivo_Receta returns the same
// line bare. The grid case relies on the default cell of 128 pixels: 17 views times 128 gives
// 2176, over the 2048 limit, whereas the default recipe's side stays within it.
TEST(Receta, RefusedRecipesGiveTheirReasonInOneLine) {
    // clang-format off
    const t_rechazo_receta casos[] = {
        {"no views", [](t_receta_atlas& r) { r.vistas = 0; }, 0, 0,
         "0 vistas por lado, se esperan de 1 a 256"},
        {"too many views", [](t_receta_atlas& r) { r.vistas = 257; }, 0, 0,
         "257 vistas por lado, se esperan de 1 a 256"},
        {"no pixels", [](t_receta_atlas& r) { r.lado_celda = 0; }, 0, 0,
         "celdas de 0 pixeles, se esperan de 1 a 65536"},
        {"cell over the drawable", [](t_receta_atlas& r) { r.lado_celda = 481; }, 480, 0,
         "celdas de 481 pixeles, mas que los 480 de la superficie en que se hornean"},
        {"grid over the texture limit", [](t_receta_atlas& r) { r.vistas = 17; }, 480, 2048,
         "17 por 17 celdas de 128 pixeles, 2176 de lado, mas que el limite de texturas del "
         "controlador, 2048"},
        {"negative perspective", [](t_receta_atlas& r) { r.alto_perspectiva = -1.0f; }, 0, 0,
         "alto en perspectiva -1, se espera 0 (vistas paralelas) o un numero de pixeles positivo"},
        {"perspective not a number", [](t_receta_atlas& r) { r.alto_perspectiva = NAN; }, 0, 0,
         "alto en perspectiva nan, se espera 0 (vistas paralelas) o un numero de pixeles positivo"},
        {"perspective without a screen", [](t_receta_atlas& r) {
             // The perspective height is set so that the screen check is reached; a zero screen
             // height is refused with it.
             r.alto_perspectiva = 128.0f; r.alto_pantalla = 0; }, 0, 0,
         "la perspectiva necesita una pantalla de 1 pixel o mas y un campo vertical entre 0 y "
         "180 grados"},
        {"perspective with a flat field", [](t_receta_atlas& r) {
             // A field of exactly 180 degrees is refused, so the range the line gives excludes its
             // ends.
             r.alto_perspectiva = 128.0f; r.campo_vertical = 180.0f; }, 0, 0,
         "la perspectiva necesita una pantalla de 1 pixel o mas y un campo vertical entre 0 y "
         "180 grados"},
        {"model-frame normals without normals", [](t_receta_atlas& r) {
             // The default recipe bakes no normals, so asking for them in the model's frame alone
             // is refused.
             r.normales_modelo = true; }, 0, 0,
         "normales en el marco del modelo sin hornear las normales"},
    };
    // clang-format on
    for (const t_rechazo_receta& c : casos) {
        SCOPED_TRACE(c.nombre);
        t_receta_atlas r;
        c.cambia(r);
        // The test reads, through texto(), what is written after error is made, so each case sees
        // only its own line.
        c_error_estandar error;
        EXPECT_FALSE(Comprueba_Receta(r, c.lado_dibujable, c.lado_textura));
        EXPECT_EQ(std::string("Falla Receta_Atlas: ") + c.linea + "\n", error.texto());
        EXPECT_EQ(c.linea, Motivo_Receta(r, c.lado_dibujable, c.lado_textura));
    }
    // The same limits pass the recipe as it stands, without a word.
    c_error_estandar error;
    // error is made after the loop's own have gone, so an empty text shows the passing recipe
    // writes nothing.
    EXPECT_TRUE(Comprueba_Receta(t_receta_atlas(), 480, 2048));
    EXPECT_EQ("", error.texto());
}

// Busca_Receta must return the address of the table's own entry, not of a copy, and every named
// recipe must pass with limits of 0.
TEST(Receta, NamedRecipesAreFoundByNameAndTheForestsIsItsAtlasOfToday) {
    for (int k = 0; k < NUMERO_RECETAS_ATLAS; k++) {
        const t_receta_nombrada& r = RECETAS_ATLAS[k];
        EXPECT_EQ(&r.receta, Busca_Receta(r.nombre)) << r.nombre;
        EXPECT_EQ("", Motivo_Receta(r.receta, 0, 0)) << r.nombre;
    }
    // An unknown name and a null name both find nothing rather than failing.
    EXPECT_EQ(nullptr, Busca_Receta("O99"));
    EXPECT_EQ(nullptr, Busca_Receta(nullptr));
    const t_receta_atlas* b = Busca_Receta("bosque");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(8, b->vistas);
    EXPECT_EQ(128, b->lado_celda);
    EXPECT_EQ(CENTRO_CAJA, b->centro);
    EXPECT_EQ(ESFERA_CAJA, b->esfera);
    EXPECT_EQ(0.0f, b->alto_perspectiva);
    EXPECT_TRUE(b->mipmaps && b->recorte && !b->con_normales);
}

//----------------------------------------------------------------------------------------------
// Baking to a recipe
//----------------------------------------------------------------------------------------------

// One colour, unlit.
static const unsigned char COLOR_CUBO[3] = {200, 40, 20};

// The display list of a cube from -1 to 1 of one colour, unlit.
static unsigned int Cubo(const unsigned char* color) {
    // The faces are compiled into a display list so a bake can replay the cube once for each view.
    const unsigned int lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    // The enable bits are pushed inside the list, so turning off lighting and texturing lasts only
    // while the list runs.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3ubv(color);
    glBegin(GL_QUADS);
    // Each axis gives two faces, at -1 and at +1; a and b are the other two axes in turn, so for
    // eje 0 the faces x = ±1 take their corners in (y, z).
    for (int eje = 0; eje < 3; eje++) {
        for (float signo : {-1.0f, 1.0f}) {
            const int a = (eje + 1) % 3, b = (eje + 2) % 3;
            const float esquinas[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& e : esquinas) {
                float v[3];
                // Both faces of an axis take the corners in the same order, so seen from outside
                // they wind opposite ways; SetUp turns culling off so that neither is dropped.
                v[eje] = signo, v[a] = e[0], v[b] = e[1];
                glVertex3fv(v);
            }
        }
    }
    glEnd();
    glPopAttrib();
    glEndList();
    return lista;
}

// The cube of COLOR_CUBO, and its eight corners as the model's vertices.
class Receta_GL : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        // Without this half the cube's faces would be culled, because of the winding Cubo gives
        // them.
        glDisable(GL_CULL_FACE);
        lista = Cubo(COLOR_CUBO);
        // Bits 0, 1 and 2 of k pick the sign on x, y and z: k = 5 (binary 101) gives (1, -1, 1).
        for (int k = 0; k < 8; k++)
            for (int e = 0; e < 3; e++)
                vertices.push_back((k >> e) & 1 ? 1.0f : -1.0f);
        modelo.lista = lista;
        // modelo points into the vector's storage, so anything that grows vertices must point it
        // again, as the framing test does.
        modelo.vertices = vertices.data();
        modelo.num_vertices = 8;
    }
    void TearDown() override {
        // Deletes only the fixture's own list; lists a test makes for itself are its own to
        // delete.
        glDeleteLists(lista, 1);
        Restablece_Estado();
    }
    unsigned int lista = 0;
    std::vector<float> vertices;
    // The model handed to Hornea_Atlas: the list to draw and the vertices the framing may measure.
    t_modelo_atlas modelo;
};

// The levels below the first that the atlas's texture is drawn with: none without mipmaps.
static int Niveles(const c_atlas_octaedrico& a) {
    // Binds the atlas's texture, so it leaves that texture bound for whatever follows.
    glBindTexture(GL_TEXTURE_2D, a.id_textura);
    GLint maximo = 0, filtro = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filtro);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maximo);
    // The texture's max level counts only when its minifying filter uses mipmaps; any other filter
    // reads level 0 alone.
    return filtro == GL_LINEAR_MIPMAP_LINEAR ? maximo : 0;
}

// Each named recipe is checked against the window's smaller side and the driver's largest texture
// before being baked, so a recipe too big for this context shows as a failed check rather than a
// failed bake.
TEST_F(Receta_GL, EveryNamedRecipeBakesAsItSays) {
    GLint textura = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textura);
    for (int k = 0; k < NUMERO_RECETAS_ATLAS; k++) {
        const t_receta_atlas& r = RECETAS_ATLAS[k].receta;
        SCOPED_TRACE(RECETAS_ATLAS[k].nombre);
        EXPECT_TRUE(Comprueba_Receta(r, std::min(ANCHO_VENTANA, ALTO_VENTANA), textura));
        c_atlas_octaedrico atlas(r);
        ASSERT_TRUE(Hornea_Atlas(atlas, modelo, nullptr));
        EXPECT_EQ(r.vistas, atlas.n);
        EXPECT_EQ(r.lado_celda, atlas.lado_celda);
        // Trimming keeps four floats for each of the n by n cells, and none when it is off.
        EXPECT_EQ(r.recorte ? 4u * r.vistas * r.vistas : 0u, atlas.recortes.size());
        // Mipmaps down to one texel a cell: the cell's side's powers of two.
        int niveles = 0;
        // Counts halvings while the side stays even: 128 halves through 64, 32, 16, 8, 4 and 2
        // down to 1, seven levels, while 48 stops at 3 after four.
        for (int c = r.lado_celda; r.mipmaps && c % 2 == 0; c /= 2)
            niveles++;
        EXPECT_EQ(niveles, Niveles(atlas));
        glBindTexture(GL_TEXTURE_2D, atlas.id_normales);
        GLint ancho = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &ancho);
        // An atlas baked without normals is expected to show a width of 0 for its normal texture.
        EXPECT_EQ(r.con_normales ? r.vistas * r.lado_celda : 0, ancho) << "the normal atlas";
        // The cube is one unlit colour, so the atlas's mean colour must match it to within two
        // steps of 255 in each channel.
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(COLOR_CUBO[c] / 255.0f, atlas.color_medio[c], 2.0f / 255.0f);
    }
}

// The cube's corners turned round one of them: its vertices' mean lies off the box's centre.
struct t_encuadre {
    // Label for SCOPED_TRACE.
    const char* nombre;
    t_centro_receta centro;
    t_esfera_receta esfera;
    float alto_perspectiva;
    // The centre the bake is expected to frame the views about.
    float centro_esperado[3];
    float radio; // of the sphere the views are framed on
};

// Each framing bakes a 2 by 2 atlas of 16-pixel cells and checks the centre and the half side of a
// cell, which in parallel views is the sphere's radius.
TEST_F(Receta_GL, TheRecipesFramingIsTheBoxsOrTheVerticesAndItsPerspectiveTheScreens) {
    // Vertices: the eight corners and the corner (1, 1, 1) four more times, so their mean is
    // (1/3, 1/3, 1/3) and the farthest from it, (-1, -1, -1), lies 4/sqrt(3) away; the box's
    // sphere about its centre has radius sqrt(3), about the mean the corner (-1, -1, -1) too.
    for (int k = 0; k < 4; k++)
        vertices.insert(vertices.end(), {1.0f, 1.0f, 1.0f});
    // The insert may have moved the vector's storage, so modelo is pointed at it again.
    modelo.vertices = vertices.data();
    modelo.num_vertices = 12;
    // lejos is the distance from (1/3, 1/3, 1/3) to (-1, -1, -1): (4/3)·sqrt(3), about 2.309.
    const float tercio = 1.0f / 3.0f, raiz3 = std::sqrt(3.0f), lejos = 4.0f / std::sqrt(3.0f);
    // clang-format off
    const t_encuadre casos[] = {
        {"box's centre and sphere",       CENTRO_CAJA, ESFERA_CAJA,     0.0f, {0, 0, 0}, raiz3},
        {"box's centre, fitted sphere",   CENTRO_CAJA, ESFERA_AJUSTADA, 0.0f, {0, 0, 0}, raiz3},
        {"crown's centre, box's sphere",  CENTRO_COPA, ESFERA_CAJA,     0.0f, {tercio, tercio, tercio}, lejos},
        {"crown's centre, fitted sphere", CENTRO_COPA, ESFERA_AJUSTADA, 0.0f, {tercio, tercio, tercio}, lejos},
        {"in perspective",                CENTRO_COPA, ESFERA_AJUSTADA, 48.0f, {tercio, tercio, tercio}, lejos},
    };
    // clang-format on
    for (const t_encuadre& c : casos) {
        SCOPED_TRACE(c.nombre);
        t_receta_atlas r;
        r.vistas = 2;
        r.lado_celda = 16;
        r.centro = c.centro;
        r.esfera = c.esfera;
        r.alto_perspectiva = c.alto_perspectiva;
        c_atlas_octaedrico atlas(r);
        ASSERT_TRUE(Hornea_Atlas(atlas, modelo, nullptr));
        EXPECT_TRUE(Cerca_Vector("centre", c.centro_esperado, atlas.centro, 3, 1e-5f));
        // In parallel views the half side equals the framing sphere's radius.
        float medio = c.radio;
        if (c.alto_perspectiva > 0.0f) {
            // The model's 2 units tall fill 48 of the 480-pixel screen at 45 degrees.
            const float d = 2.0f * 240.0f / std::tan(22.5f * static_cast<float>(M_PI) / 180.0f) /
                            c.alto_perspectiva;
            // Half the width the sphere's tangent cone covers in the plane through its centre:
            // with r 2.309 and d 24.14, 2.309 · 24.14 / 24.03, about 2.320, slightly over r.
            medio = c.radio * d / std::sqrt(d * d - c.radio * c.radio);
        }
        EXPECT_NEAR(medio, atlas.medio_lado, 1e-4f);
    }
    // Without vertices, a recipe that needs them is refused before any cell.
    t_receta_atlas r;
    r.vistas = 2;
    r.lado_celda = 16;
    r.centro = CENTRO_COPA;
    c_atlas_octaedrico atlas(r);
    // Without vertices, the crown's centre cannot be computed, so the bake must fail with its
    // reason.
    modelo.vertices = nullptr;
    modelo.num_vertices = 0;
    c_error_estandar error;
    EXPECT_FALSE(Hornea_Atlas(atlas, modelo, nullptr));
    EXPECT_EQ("Falla Receta_Atlas: el centro de la copa y la esfera ajustada necesitan los "
              "vertices del modelo\n",
              error.texto());
}

// A 3 by 3 atlas has 9 cells; each call packs its two counts as hechas · 100 + total, so the
// fourth call gives 409 and the whole run 109 up to 909.
TEST_F(Receta_GL, ProgressIsToldAfterEveryCell) {
    t_receta_atlas r;
    r.vistas = 3;
    r.lado_celda = 8;
    c_atlas_octaedrico atlas(r);
    std::vector<int> dichas;
    ASSERT_TRUE(Hornea_Atlas(
        atlas, modelo, nullptr,
        [](void* d, int hechas, int total) {
            static_cast<std::vector<int>*>(d)->push_back(hechas * 100 + total);
        },
        &dichas));
    std::vector<int> esperadas;
    for (int k = 1; k <= 9; k++)
        esperadas.push_back(k * 100 + 9);
    EXPECT_EQ(esperadas, dichas);
}

//----------------------------------------------------------------------------------------------
// What a user of many atlases reads
//----------------------------------------------------------------------------------------------

TEST_F(Receta_GL, EachCellsSquareIsItsTrimmedRectangleInsideItsCell) {
    // The same checks run on a whole atlas and on a trimmed one.
    for (bool recorte : {false, true}) {
        SCOPED_TRACE(recorte ? "trimmed" : "whole");
        t_receta_atlas r;
        r.vistas = 4;
        r.lado_celda = 32;
        r.recorte = recorte;
        c_atlas_octaedrico atlas(r);
        ASSERT_TRUE(Hornea_Atlas(atlas, modelo, nullptr));
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                float rect[4], st[4];
                // Fills rect with the cell's rectangle in its own units, -1 to 1, and st with the
                // texture coordinates it maps to.
                atlas.cuadro_celda(i, j, rect, st);
                const float entero[4] = {-1, -1, 1, 1};
                // The trimmed rectangles are stored four floats a cell, with i the major index:
                // cell (i, j) of 4 starts at 4 · (i · 4 + j).
                const float* esperado = recorte ? &atlas.recortes[4 * (i * 4 + j)] : entero;
                EXPECT_TRUE(Cerca_Vector("rectangle", esperado, rect, 4, 0.0f));
                // The cube's outline covers at least the square inscribed in its sphere.
                EXPECT_LE(rect[0], -0.5f);
                EXPECT_GE(rect[2], 0.5f);
                // The coordinates map the rectangle onto the cell, half a texel inside it.
                const float texel = 1.0f / (4 * 32), medio = 0.5f - 0.5f / 32;
                const float esperadas[4] = {
                    (i + 0.5f + medio * rect[0]) / 4, (j + 0.5f + medio * rect[1]) / 4,
                    (i + 0.5f + medio * rect[2]) / 4, (j + 0.5f + medio * rect[3]) / 4};
                EXPECT_TRUE(Cerca_Vector("coordinates", esperadas, st, 4, 1e-6f));
                // Both edges must stay half a texel inside the cell, with a margin of 1e-6 for
                // rounding.
                EXPECT_GE(st[0], i / 4.0f + 0.5f * texel - 1e-6f);
                EXPECT_LE(st[2], (i + 1) / 4.0f - 0.5f * texel + 1e-6f);
            }
        }
    }
}

// The window's centre pixel after drawing the atlas from the eye as dibujo says.
static void Pixel_Centro(c_atlas_octaedrico& atlas, const t_dibujo_atlas& dibujo,
                         unsigned char* rgb) {
    // Sets only the modelview, so the caller must set the projection; rgb must hold three bytes.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye looks at the origin, where the atlas is drawn, so the window's centre pixel falls on
    // the model.
    gluLookAt(4, 3, 5, 0, 0, 0, 0, 1, 0);
    // The calls must follow this order: activa sets the state for the drawing, dibuja draws and
    // desactiva undoes the state.
    atlas.activa(dibujo);
    atlas.dibuja();
    atlas.desactiva();
    glReadPixels(ANCHO_VENTANA / 2, ALTO_VENTANA / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

TEST_F(Receta_GL, RelitOnAnAtlasWithoutNormalsDrawsItsColourAndSaysSoOnce) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The far plane of 50 leaves ample room for the eye's distance of about 7.07 from the origin.
    gluPerspective(45.0, static_cast<double>(ANCHO_VENTANA) / ALTO_VENTANA, 1.0, 50.0);
    t_receta_atlas r;
    r.vistas = 4;
    r.lado_celda = 32;
    c_atlas_octaedrico atlas(r);
    ASSERT_TRUE(Hornea_Atlas(atlas, modelo, nullptr));
    unsigned char antes[3], reiluminado[3], otra_vez[3];
    // Drawn before error exists, so the plain drawing's output is not captured.
    Pixel_Centro(atlas, t_dibujo_atlas(), antes);
    t_dibujo_atlas dibujo;
    dibujo.reiluminado = true;
    c_error_estandar error;
    // Two relit draws yet the expected text is one line, so the warning is not repeated on the
    // second.
    Pixel_Centro(atlas, dibujo, reiluminado);
    Pixel_Centro(atlas, dibujo, otra_vez);
    EXPECT_EQ("Atlas Octaedrico: dibujo reiluminado de un atlas horneado sin normales; se dibuja "
              "sin reiluminar\n",
              error.texto());
    // Relit drawing must fall back to exactly the unrelit pixel.
    for (int c = 0; c < 3; c++) {
        EXPECT_NEAR(COLOR_CUBO[c], antes[c], 3) << "channel " << c;
        EXPECT_EQ(antes[c], reiluminado[c]) << "channel " << c;
        EXPECT_EQ(antes[c], otra_vez[c]) << "channel " << c;
    }
    // desactiva must leave alpha testing and texturing off.
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// The level l of texture id, lado texels a side at level 0, RGBA bottom row first.
static std::vector<unsigned char> Nivel(unsigned int id, int lado, int l) {
    // Each level halves the side: a 64-texel texture at level 4 has 4 texels a side.
    const int w = lado >> l;
    std::vector<unsigned char> t(4 * static_cast<size_t>(w) * w);
    glBindTexture(GL_TEXTURE_2D, id);
    // Alignment is set to 1 for the read, then put back to 4, GL's default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, l, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return t;
}

TEST_F(Receta_GL, PackedAtlasesKeepEachBlockAtEveryLevel) {
    // One colour for each atlas, so each block of the pack can be told apart.
    const unsigned char colores[3][3] = {{200, 40, 20}, {20, 200, 40}, {40, 20, 200}};
    t_receta_atlas r;
    r.vistas = 2;
    r.lado_celda = 16;
    r.mipmaps = r.recorte = true;
    std::vector<c_atlas_octaedrico*> atlas;
    for (const unsigned char* color : colores) {
        // Each atlas bakes from its own cube's list, deleted once it has been baked.
        modelo.lista = Cubo(color);
        atlas.push_back(new c_atlas_octaedrico(r));
        ASSERT_TRUE(Hornea_Atlas(*atlas.back(), modelo, nullptr));
        glDeleteLists(modelo.lista, 1);
    }
    c_paquete_atlas paquete;
    // Three atlases of 32 texels a side fit a 2 by 2 grid of blocks, one block left empty.
    ASSERT_TRUE(paquete.empaqueta(atlas.data(), 3));
    EXPECT_EQ(2, paquete.bloques);
    EXPECT_EQ(3, paquete.numero);
    // Each block at the first level and at the last (one texel a cell) is its atlas's own.
    const int bloque = 2 * 16;
    // Level 4 brings each 32-texel block to 2 texels: one texel a cell.
    for (int l : {0, 4}) {
        const std::vector<unsigned char> p = Nivel(paquete.id_textura, 2 * bloque, l);
        const int b = bloque >> l;
        for (int k = 0; k < 3; k++) {
            const std::vector<unsigned char> propio = Nivel(atlas[k]->id_textura, bloque, l);
            int distintos = 0;
            for (int y = 0; y < b; y++)
                for (int x = 0; x < b; x++)
                    for (int c = 0; c < 4; c++)
                        distintos += p[4 * ((y + k / 2 * b) * 2 * b + x + k % 2 * b) + c] !=
                                     propio[4 * (y * b + x) + c];
            EXPECT_EQ(0, distintos) << "level " << l << ", atlas " << k;
        }
    }
    // A cell's coordinates are its atlas's, moved into its block.
    for (int k = 0; k < 3; k++) {
        float r0[4], st0[4], r1[4], st1[4];
        atlas[k]->cuadro_celda(1, 0, r0, st0);
        paquete.cuadro_celda(*atlas[k], k, 1, 0, r1, st1);
        EXPECT_TRUE(Cerca_Vector("rectangle", r0, r1, 4, 0.0f));
        // The atlas's coordinates are halved and moved by its block's column and row: for k = 1, s
        // gains one half while t stays in the lower half.
        const float esperadas[4] = {(k % 2 + st0[0]) / 2, (k / 2 + st0[1]) / 2,
                                    (k % 2 + st0[2]) / 2, (k / 2 + st0[3]) / 2};
        EXPECT_TRUE(Cerca_Vector("coordinates", esperadas, st1, 4, 1e-6f)) << "atlas " << k;
    }
    // Atlases of two sizes are refused.
    t_receta_atlas otra = r;
    otra.vistas = 4;
    c_atlas_octaedrico distinto(otra);
    ASSERT_TRUE(Hornea_Atlas(distinto, modelo, nullptr));
    const c_atlas_octaedrico* dos[2] = {atlas[0], &distinto};
    c_paquete_atlas mal;
    c_error_estandar error;
    // The second atlas, index 1, is named in the refusal along with the first's size.
    EXPECT_FALSE(mal.empaqueta(dos, 2));
    EXPECT_EQ("Falla Paquete Atlas: el atlas 1 tiene 4 celdas de 16 pixeles, el primero 2 de 16\n",
              error.texto());
    for (c_atlas_octaedrico* a : atlas)
        delete a;
}

//----------------------------------------------------------------------------------------------
// The recipe in the description
//----------------------------------------------------------------------------------------------

// A scratch file's path.
static std::string Temporal(const char* nombre) {
    return Directorio_Temporal() + "/" + nombre;
}

// Writes texto into ruta.
static void Escribe(const std::string& ruta, const std::string& texto) {
    // Binary mode writes the text as given, without changing line ends.
    std::ofstream f(ruta, std::ios::binary);
    f << texto;
}

// The description's fields before the recipe.
static const char* const CABEZA = R"({"version": 1, "celdas_por_lado": 4, "lado_celda": 32,
    "proyeccion": "hemioctaedrica", "centro": [0, 0, 0], "radio": 1.5, "arriba": [0, 1, 0],
    "imagen": "a.png")";

// Each named recipe must survive a write and a read field by field; a description with no recipe
// must still load, and load without one.
TEST(Receta_Descripcion, TheRecipeGoesRoundTheDescriptionAndOldOnesStillLoad) {
    for (int k = 0; k < NUMERO_RECETAS_ATLAS; k++) {
        SCOPED_TRACE(RECETAS_ATLAS[k].nombre);
        t_descripcion_atlas d;
        d.version = VERSION_ATLAS_OCTAEDRICO;
        d.celdas = RECETAS_ATLAS[k].receta.vistas;
        d.lado_celda = RECETAS_ATLAS[k].receta.lado_celda;
        d.proyeccion = PROYECCION_HEMIOCTAEDRICA;
        d.radio = 1.5f;
        d.imagen = "a.png";
        d.con_receta = true;
        d.receta = RECETAS_ATLAS[k].receta;
        // A field and a screen height other than the defaults, so that a reader falling back on
        // defaults would fail.
        d.receta.campo_vertical = 37.5f; // not the default, so that it must be read
        d.receta.alto_pantalla = 600;
        const std::string ruta = Temporal("receta.json");
        ASSERT_TRUE(Escribe_Descripcion_Atlas(ruta.c_str(), d));
        t_descripcion_atlas l;
        ASSERT_TRUE(Lee_Descripcion_Atlas(ruta.c_str(), l));
        ASSERT_TRUE(l.con_receta);
        const t_receta_atlas &a = d.receta, &b = l.receta;
        EXPECT_EQ(a.vistas, b.vistas);
        EXPECT_EQ(a.lado_celda, b.lado_celda);
        EXPECT_EQ(a.centro, b.centro);
        EXPECT_EQ(a.esfera, b.esfera);
        EXPECT_EQ(a.alto_perspectiva, b.alto_perspectiva);
        EXPECT_EQ(a.alto_pantalla, b.alto_pantalla);
        EXPECT_EQ(a.campo_vertical, b.campo_vertical);
        EXPECT_EQ(a.mipmaps, b.mipmaps);
        EXPECT_EQ(a.recorte, b.recorte);
        EXPECT_EQ(a.con_normales, b.con_normales);
        EXPECT_EQ(a.normales_modelo, b.normales_modelo);
    }
    const std::string vieja = Temporal("vieja.json");
    Escribe(vieja, std::string(CABEZA) + "}");
    t_descripcion_atlas l;
    ASSERT_TRUE(Lee_Descripcion_Atlas(vieja.c_str(), l));
    EXPECT_FALSE(l.con_receta);
}

TEST(Receta_Descripcion, ABadRecipeInADescriptionIsRefusedWithItsField) {
    // Every recipe field without the braces, so the cases can cut it at one field.
    const std::string bien = R"("centro": "copa", "esfera": "ajustada", "alto_perspectiva": 0,
        "alto_pantalla": 480, "campo_vertical": 45, "mipmaps": true, "recorte": true,
        "normales": false, "normales_modelo": false)";
    // Each case gives the recipe's text and a phrase its refusal must contain.
    const struct {
        const char* nombre;
        std::string receta;
        const char* motivo;
    } casos[] = {
        {"not an object", "3", "\"receta\": no es un objeto"},
        {"unknown centre", "{\"centro\": \"pie\"}", "\"centro\" no es \"caja\" ni \"copa\""},
        {"no perspective", R"({"centro": "caja", "esfera": "caja"})", "falta la perspectiva"},
        {"flag as text", "{" + bien.substr(0, bien.rfind("false")) + "\"no\"}",
         "\"normales_modelo\" falta o no es true ni false"},
        {"cannot be baked",
         "{" + bien.substr(0, bien.find("false")) + "false, " + "\"normales_modelo\": true}",
         "normales en el marco del modelo sin hornear las normales"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = Temporal("mala.json");
        Escribe(ruta, std::string(CABEZA) + ", \"receta\": " + c.receta + "}");
        t_descripcion_atlas l;
        c_error_estandar error;
        EXPECT_FALSE(Lee_Descripcion_Atlas(ruta.c_str(), l));
        const std::string dicho = error.texto();
        EXPECT_NE(std::string::npos, dicho.find(c.motivo)) << dicho;
        // The refusal must be exactly one line, however deep in the recipe the fault lies.
        EXPECT_EQ(1, std::count(dicho.begin(), dicho.end(), '\n')) << dicho;
    }
}
