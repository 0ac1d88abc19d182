// Pictures lit again by their baked normals: a sphere baked as albedo and normals, drawn relit
// under lights from several sides, is lit where the light falls and matches OpenGL's own lighting
// of the sphere; the crossed squares of C2 drawn relit are lit where the light falls from every
// side they are seen from; the octahedral atlas's normal atlas lights the impostor from the
// scene's light, nearest cell or three blended.
#include "Error_Estandar.h"
#include "Horneado.h"
#include "Impostores.h"
#include "Modos_Arbol.h"
#include "Octaedrico.h"
#include "Pruebas_GL.h"
#include "Reiluminado.h"
#include "Texturas_2D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

//----------------------------------------------------------------------------------------------
// Fixture
//----------------------------------------------------------------------------------------------

// Side of the baked pictures and of the viewport they are drawn back on, one texel a pixel.
static const int LADO = 128;

// The sphere's material: ambient and diffuse the same, as the 3D trees' are, no specular part.
static const float COLOR_ESFERA[4] = {0.9f, 0.7f, 0.5f, 1.0f};

// The unit sphere with its material.
static unsigned int Lista_Esfera() {
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    const unsigned int lista = glGenLists(1);
    const float negro[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glNewList(lista, GL_COMPILE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, COLOR_ESFERA);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, negro);
    gluSphere(q, 1.0, 64, 32);
    glEndList();
    gluDeleteQuadric(q);
    return lista;
}

class Reiluminado : public ::testing::Test {
  protected:
    unsigned int esfera = 0;
    unsigned int ids[2] = {0, 0}; // albedo, normals
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        // The sphere's material is its own, not the current colour's (which the relit drawing
        // sets to the light's direction).
        glDisable(GL_COLOR_MATERIAL);
        esfera = Lista_Esfera();
        c_horneador h;
        h.ancho = h.alto = LADO;
        h.con_normales = true;
        ASSERT_TRUE(h.hornea(esfera));
        glGenTextures(2, ids);
        h.sube(ids[0]);
        h.sube_normales(ids[1]);
    }
    void TearDown() override {
        glDeleteTextures(2, ids);
        glDeleteLists(esfera, 1);
    }
};

// The light: directional towards direccion (eye coordinates under the identity), with the given
// ambient and diffuse parts and a scene ambient of 0.1.
static void Pon_Luz(const float* direccion, float ambiente, float difusa) {
    const float a[4] = {ambiente, ambiente, ambiente, 1.0f}, d[4] = {difusa, difusa, difusa, 1.0f};
    Solo_Una_Luz(GL_LIGHT0, a, d);
    const float modelo[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelo);
    const float p[4] = {direccion[0], direccion[1], direccion[2], 0.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, p);
}

// Identity matrices over a LADO by LADO viewport, on a black background.
static void Prepara_Vista() {
    Prepara_2D();
    glViewport(0, 0, LADO, LADO);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The relit picture over the viewport, the picture's frame being the eye's.
static void Dibuja_Reiluminada(unsigned int albedo, unsigned int normales) {
    c_reiluminado r;
    ASSERT_TRUE(r.disponible) << "Mesa has the DOT3 combiner";
    r.activa(albedo, normales);
    const float cero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    r.luz_en_imagen(cero, x, y, z);
    glBegin(GL_QUADS);
    const float esquinas[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const float* e : esquinas) {
        r.coordenada(e[0], e[1]);
        glVertex2f(2.0f * e[0] - 1.0f, 2.0f * e[1] - 1.0f);
    }
    glEnd();
    r.desactiva();
}

// The viewport read back, RGBA.
static std::vector<unsigned char> Lee_Vista() {
    return Lee_Rectangulo(LADO, LADO);
}

// The sphere's normal at pixel (x, y) of the viewport, towards the eye; false off the sphere.
static bool Normal_Esfera(int x, int y, float* n) {
    n[0] = 2.0f * (x + 0.5f) / LADO - 1.0f;
    n[1] = 2.0f * (y + 0.5f) / LADO - 1.0f;
    const float r2 = n[0] * n[0] + n[1] * n[1];
    if (r2 > 0.9f) return false; // clear of the outline's filtered texels
    n[2] = std::sqrt(1.0f - r2);
    return true;
}

//----------------------------------------------------------------------------------------------
// Cases
//----------------------------------------------------------------------------------------------

// Lights from four sides, all in front: left, upper right, below, and low from the right.
static const float LUCES[4][3] = {
    {-0.8f, 0.1f, 0.6f}, {0.5f, 0.6f, 0.62f}, {0.1f, -0.75f, 0.65f}, {0.9f, -0.2f, 0.4f}};

// Whether the brightest pixels of the sphere in the viewport (within 3 levels of red of the
// brightest) face the light l, eye coordinates, within 20 degrees, and the brightest is lit.
static ::testing::AssertionResult Mas_Brillantes_Hacia(const std::vector<unsigned char>& p,
                                                       const float* l) {
    int maximo = 0;
    for (int y = 0; y < LADO; y++)
        for (int x = 0; x < LADO; x++) {
            float n[3];
            if (Normal_Esfera(x, y, n)) maximo = std::max<int>(maximo, p[(y * LADO + x) * 4]);
        }
    float media[3] = {0, 0, 0};
    int cuenta = 0;
    for (int y = 0; y < LADO; y++)
        for (int x = 0; x < LADO; x++) {
            float n[3];
            if (!Normal_Esfera(x, y, n) || p[(y * LADO + x) * 4] + 3 < maximo) continue;
            for (int e = 0; e < 3; e++)
                media[e] += n[e];
            cuenta++;
        }
    Normaliza(media);
    const float grados = std::acos(std::min(1.0f, ProdEscalar(media, l))) * 57.29578f;
    if (cuenta > 0 && grados < 20.0f && maximo > 200) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "light towards (" << l[0] << ", " << l[1] << ", " << l[2] << "): the " << cuenta
           << " brightest texels (red " << maximo << ", above 200 expected) face (" << media[0]
           << ", " << media[1] << ", " << media[2] << "), " << grados << " degrees off";
}

TEST_F(Reiluminado, BrightestTexelsFaceTheLightFromEachOfFourSides) {
    for (const float* luz : LUCES) {
        float l[3] = {luz[0], luz[1], luz[2]};
        Normaliza(l);
        Pon_Luz(l, 0.1f, 1.0f);
        Prepara_Vista();
        Dibuja_Reiluminada(ids[0], ids[1]);
        EXPECT_TRUE(Mas_Brillantes_Hacia(Lee_Vista(), l));
    }
}

TEST_F(Reiluminado, RelitCrossedSquaresFaceTheLightFromEverySideTheyShow) {
    // The sphere's side picture (from +z, up +y) and top picture (from +y, up +x, as C2 lays its
    // top square), as albedo and normals, drawn through the crossed squares with the top view
    // (C2) relit. Seen along each of its squares, the one square facing the eye shows the whole
    // sphere and the other two are edge-on: from the front the XY square, from either side the
    // ZY square (its back from +x, where the light must be turned through its plane), from above
    // the top square. Each view under the four lights, given in eye coordinates.
    c_horneador h;
    h.ancho = h.alto = LADO;
    h.con_normales = true;
    c_textura_2D albedos[2], normales[2];
    for (int k = 0; k < 2; k++) {
        if (k == 1) {
            h.direccion[1] = 1.0f, h.direccion[2] = 0.0f;
            h.arriba[0] = 1.0f, h.arriba[1] = 0.0f;
        }
        ASSERT_TRUE(h.hornea(esfera));
        h.sube(albedos[k]);
        h.sube_normales(normales[k].id_textura);
    }
    unsigned int cuadrado = glGenLists(1);
    glNewList(cuadrado, GL_COMPILE);
    glBegin(GL_QUADS);
    Esquinas_Cuadrado();
    glEnd();
    glEndList();
    c_reiluminado reiluminado;
    t_dibujo_arbol dibujo;
    dibujo.cuadrado = cuadrado;
    dibujo.lado = &albedos[0];
    dibujo.arriba = &albedos[1];
    dibujo.lado_normales = &normales[0];
    dibujo.arriba_normales = &normales[1];
    dibujo.reiluminado = &reiluminado;
    struct t_vista {
        const char* nombre;
        float giro[4]; // the scene's rotation under the eye looking down -z
    };
    const t_vista vistas[] = {{"front, the XY square", {0, 0, 1, 0}},
                              {"from +x, the ZY square's back", {-90, 0, 1, 0}},
                              {"from -x, the ZY square's front", {90, 0, 1, 0}},
                              {"from above, the top square", {90, 1, 0, 0}}};
    for (const t_vista& v : vistas) {
        for (const float* luz : LUCES) {
            SCOPED_TRACE(v.nombre);
            float l[3] = {luz[0], luz[1], luz[2]};
            Normaliza(l);
            Pon_Luz(l, 0.1f, 1.0f);
            Prepara_Vista();
            // Orthographic, the square's 2 units over the viewport, deep enough for the top
            // square 0.35 above the centre.
            glMatrixMode(GL_PROJECTION);
            glOrtho(-1, 1, -1, 1, -2, 2);
            glMatrixMode(GL_MODELVIEW);
            glRotatef(v.giro[0], v.giro[1], v.giro[2], v.giro[3]);
            Dibuja_Modo(2, dibujo);
            glLoadIdentity();
            EXPECT_TRUE(Mas_Brillantes_Hacia(Lee_Vista(), l));
        }
    }
    glDeleteLists(cuadrado, 1);
}

TEST_F(Reiluminado, RelitPictureMatchesOpenGLsLightingOfTheSphere) {
    // The sphere itself lit by OpenGL, orthographic over the same viewport, against its relit
    // picture: the colour where both cover within a few levels, diffuse and ambient alike. What
    // is left is the window's 5-6-5 colour, in the baked normals and in both drawings, and the
    // sphere's light being interpolated between its vertices where the picture's is per texel.
    for (const float* luz : LUCES) {
        float l[3] = {luz[0], luz[1], luz[2]};
        Normaliza(l);
        Pon_Luz(l, 0.25f, 0.8f);
        Prepara_Vista();
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glCallList(esfera);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const std::vector<unsigned char> verdad = Lee_Vista();
        Prepara_Vista();
        Pon_Luz(l, 0.25f, 0.8f);
        Dibuja_Reiluminada(ids[0], ids[1]);
        const std::vector<unsigned char> otra = Lee_Vista();
        double suma = 0.0;
        int cuenta = 0, peor = 0, peor_x = 0, peor_y = 0;
        for (int y = 0; y < LADO; y++)
            for (int x = 0; x < LADO; x++) {
                float n[3];
                if (!Normal_Esfera(x, y, n)) continue;
                for (int c = 0; c < 3; c++) {
                    const int d = verdad[(y * LADO + x) * 4 + c] - otra[(y * LADO + x) * 4 + c];
                    suma += d * d;
                    if (std::abs(d) > peor) peor = std::abs(d), peor_x = x, peor_y = y;
                }
                cuenta++;
            }
        const double rms = std::sqrt(suma / (3.0 * cuenta)) / 255.0;
        EXPECT_LT(rms, 0.035) << "light (" << l[0] << ", " << l[1] << ", " << l[2]
                              << "): worst difference " << peor << " at (" << peor_x << ", "
                              << peor_y << ")";
    }
}

TEST_F(Reiluminado, ActivaAndDesactivaLeaveLightingAndTheUnitsAsFound) {
    const float l[3] = {0.0f, 0.0f, 1.0f};
    for (bool iluminacion : {true, false}) {
        Pon_Luz(l, 0.2f, 1.0f);
        if (!iluminacion) glDisable(GL_LIGHTING);
        c_reiluminado r;
        r.activa(ids[0], ids[1]);
        EXPECT_EQ(iluminacion, glIsEnabled(GL_LIGHTING) == GL_TRUE);
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
        GLint activa = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activa);
        EXPECT_EQ(GL_TEXTURE0, activa);
        r.desactiva();
        EXPECT_EQ(iluminacion, glIsEnabled(GL_LIGHTING) == GL_TRUE);
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        for (int u = 0; u < 3; u++) {
            glActiveTexture(GL_TEXTURE0 + u);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << u;
        }
        glActiveTexture(GL_TEXTURE0);
    }
}

//----------------------------------------------------------------------------------------------
// The octahedral atlas
//----------------------------------------------------------------------------------------------

// The sphere under a perspective camera from eye, lit by the light towards l; the true sphere
// or its relit atlas.
static std::vector<unsigned char> Dibuja_Escena(const float* eye, const float* l,
                                                unsigned int esfera, c_atlas_octaedrico* atlas,
                                                const t_dibujo_atlas& dibujo) {
    Prepara_Vista();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(30.0, 1.0, 1.0, 30.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye[0], eye[1], eye[2], 0, 0, 0, 0, 1, 0);
    const float p[4] = {l[0], l[1], l[2], 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, p); // fixed in the scene, as the programs place it
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    if (atlas == nullptr) {
        glCallList(esfera);
    } else {
        atlas->activa(dibujo);
        atlas->dibuja();
        atlas->desactiva();
    }
    glDisable(GL_DEPTH_TEST);
    return Lee_Vista();
}

// The colour RMS (0..1) of the relit atlas against the true sphere seen from ojo under the light
// towards l, where both cover clear of the outline by two pixels; -1 for fewer than 1000 pixels.
static double Rms_Contra_Esfera(const float* ojo, const float* l, unsigned int esfera,
                                c_atlas_octaedrico& atlas, const t_dibujo_atlas& dibujo) {
    const float cero[3] = {0, 0, 0};
    Pon_Luz(cero, 0.25f, 0.8f);
    const std::vector<unsigned char> verdad = Dibuja_Escena(ojo, l, esfera, nullptr, dibujo);
    const std::vector<unsigned char> otra = Dibuja_Escena(ojo, l, esfera, &atlas, dibujo);
    double suma = 0.0;
    int cuenta = 0;
    // The sphere's ambient part keeps every covered pixel above black.
    auto cubre = [](const std::vector<unsigned char>& p, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * LADO + x) * 4;
        return p[i] + p[i + 1] >= 20;
    };
    // Where both cover, clear of the outline by two pixels: at the outline the picture's
    // filtered edge meets the sphere's polygons, which is coverage, not light.
    for (int y = 2; y < LADO - 2; y++) {
        for (int x = 2; x < LADO - 2; x++) {
            if (!cubre(otra, x, y) || !cubre(verdad, x - 2, y) || !cubre(verdad, x + 2, y) ||
                !cubre(verdad, x, y - 2) || !cubre(verdad, x, y + 2))
                continue;
            const size_t i = (static_cast<size_t>(y) * LADO + x) * 4;
            for (int c = 0; c < 3; c++)
                suma += (verdad[i + c] - otra[i + c]) * (verdad[i + c] - otra[i + c]);
            cuenta++;
        }
    }
    return cuenta > 1000 ? std::sqrt(suma / (3.0 * cuenta)) / 255.0 : -1.0;
}

// The relit atlas against the true sphere from ojo under each of the four lights: an RMS where
// both cover below limite.
static void Compara_Bajo_Luces(const float* ojo, unsigned int esfera, c_atlas_octaedrico& atlas,
                               const t_dibujo_atlas& dibujo, double limite) {
    for (const float* luz : LUCES) {
        float l[3] = {luz[0], luz[1], luz[2]};
        Normaliza(l);
        const double rms = Rms_Contra_Esfera(ojo, l, esfera, atlas, dibujo);
        EXPECT_GE(rms, 0.0) << "too few pixels where both cover";
        EXPECT_LT(rms, limite) << "eye (" << ojo[0] << ", " << ojo[1] << ", " << ojo[2]
                               << "), light (" << l[0] << ", " << l[1] << ", " << l[2] << ")";
    }
}

TEST_F(Reiluminado, RelitAtlasFollowsTheSceneLightAsTheTrueSphereDoes) {
    // A sphere looks the same from every cell, so any difference is the lighting's: the light
    // in each cell's frame, the scene's light read through the model-view matrix. The eyes stand
    // along cell centres, where the nearest cell is the view itself; elsewhere the light would
    // stand off by the angle between the eye and the cell's direction, which is the atlas's own
    // coarseness, not the lighting's.
    t_receta_atlas receta;
    receta.vistas = 4;
    receta.lado_celda = 64;
    receta.con_normales = true;
    c_atlas_octaedrico atlas(receta);
    c_horneador h;
    t_celda_horneada celda = {&h, esfera, 0.0f, atlas.id_normales};
    ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celda));
    t_dibujo_atlas dibujo;
    dibujo.reiluminado = true;
    const int celdas[2][2] = {{3, 1}, {0, 2}};
    for (const int* celda_ojo : celdas) {
        float ojo[3];
        Centro_Celda_Octaedrica(celda_ojo[0], celda_ojo[1], 4, ojo);
        for (float& e : ojo)
            e *= 8.0f;
        Compara_Bajo_Luces(ojo, esfera, atlas, dibujo, 0.05);
    }
}

TEST_F(Reiluminado, RelitBlendAndModelFrameNormalsFollowTheSceneLight) {
    // The atlas with its normals turned into the model's frame, drawn relit, against the true
    // sphere under the four lights. Nearest cell at cell centres: the turned normals light as the
    // cells' own did (the same 0.05). The blend of three where the three weigh the same, a third
    // of a cell off two centres at once: the three cells' pictures of the sphere, each turned to
    // stand as the view does, put the same screen point at points of the sphere up to a third
    // of the grid's step apart (about 7 degrees for 8 cells a side), and the blended normal is
    // their mean: 0.07. Asked to blend without the turned normals, the atlas says so once and
    // draws the nearest relit cell, as good as the nearest at a centre.
    struct t_caso {
        const char* nombre;
        int n;
        bool mezcla, normales_modelo;
        float tercio;  // the eye's offset from a cell centre, in cells along both u and w
        double limite; // colour RMS where both cover
        bool aviso;    // says on standard error that the blend falls back
    };
    const t_caso casos[] = {
        {"nearest cell, normals in the model's frame", 4, false, true, 0.0f, 0.05, false},
        {"three blended, normals in the model's frame", 8, true, true, 1.0f / 3.0f, 0.07, false},
        {"blend asked without the turned normals", 4, true, false, 0.0f, 0.05, true},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        t_receta_atlas receta;
        receta.vistas = c.n;
        receta.lado_celda = 64;
        receta.con_normales = true;
        receta.normales_modelo = c.normales_modelo;
        c_atlas_octaedrico atlas(receta);
        c_horneador h;
        t_celda_horneada celda = {&h, esfera, 0.0f, atlas.id_normales};
        ASSERT_TRUE(atlas.hornea(Hornea_Celda, &celda));
        t_dibujo_atlas dibujo;
        dibujo.reiluminado = true;
        dibujo.mezcla = c.mezcla;
        // Two eyes: one low towards +x, one higher towards -z; at a cell centre or a third of a
        // cell off it along both axes of the grid's square.
        const int celdas[2][2] = {{c.n - 1, c.n / 2 - 1}, {c.n / 4, c.n / 2}};
        c_error_estandar error;
        for (const int* celda_ojo : celdas) {
            float ojo[3];
            const float u = (2.0f * (celda_ojo[0] + c.tercio) + 1.0f) / c.n - 1.0f;
            const float w = (2.0f * (celda_ojo[1] + c.tercio) + 1.0f) / c.n - 1.0f;
            Direccion_Octaedrica(std::min(u, 1.0f), w, ojo);
            for (float& e : ojo)
                e *= 8.0f;
            Compara_Bajo_Luces(ojo, esfera, atlas, dibujo, c.limite);
        }
        const std::string dicho = error.texto();
        EXPECT_EQ(c.aviso, dicho.find("normales_modelo") != std::string::npos) << dicho;
    }
}
