// The environment box and its reflection cube map, on fixture pictures written for each test.
//
// Every fixture face is a plain colour of its own with a white block in its top-left part, so
// that a probe tells which picture is shown and whether it is upright and unmirrored. The block's
// edges fall on even texels, where JPEG's halved colour resolution keeps them sharp.
#include "Pruebas_GL.h"

#include "Entorno.h"
#include "Escritura_Imagenes.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

static const char* const NOMBRES[6] = {"positive_x.jpg", "negative_x.jpg", "positive_y.jpg",
                                       "negative_y.jpg", "positive_z.jpg", "negative_z.jpg"};

static const GLenum OBJETIVOS[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

struct t_rgb {
    int r, g, b;
};

// The plain colour of each fixture face; none is black, white or the clear grey.
static const t_rgb COLORES[6] = {
    {200, 40, 40}, {40, 170, 40}, {40, 60, 200}, {200, 200, 40}, {190, 40, 190}, {40, 190, 190},
};
static const t_rgb BLANCO = {255, 255, 255};

// Fixture pictures: 64 texels square, white block over columns [8, 26) and rows [12, 26) from the
// top. Probes keep a few texels from its edges, which JPEG's smoothed colour planes soften.
static const int LADO = 64;

static bool En_Bloque(int x, int y) {
    return x >= 8 && x < 26 && y >= 12 && y < 26;
}

// The fixture picture of a face, in the given number of channels (1: grey, 3: RGB, 4: RGBA).
static t_imagen Imagen_Cara(int cara, int canales = 3, int ancho = LADO) {
    t_imagen im(ancho, LADO, canales);
    for (int y = 0; y < LADO; y++) {
        for (int x = 0; x < ancho; x++) {
            t_rgb c = En_Bloque(x, y) ? BLANCO : COLORES[cara];
            unsigned char* p = im.en(x, y);
            if (canales == 1) {
                p[0] = static_cast<unsigned char>(c.g);
                continue;
            }
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
            // Transparent on the left half: the colours must come through unblended.
            if (canales == 4) p[3] = x < ancho / 2 ? 0 : 255;
        }
    }
    return im;
}

// Writes the six fixture faces as JPEG files named after the faces, behind the prefix.
static void Escribe_Caras(const std::string& prefijo) {
    for (int i = 0; i < 6; i++)
        ASSERT_TRUE(Escribe_JPEG(prefijo + NOMBRES[i], Imagen_Cara(i), 100)) << prefijo;
}

// Captures what the process writes to standard error while it lives.
class c_captura_error {
  public:
    c_captura_error() {
        fflush(stderr);
        archivo = tmpfile();
        guardado = dup(2);
        dup2(fileno(archivo), 2);
    }
    ~c_captura_error() {
        texto();
        fclose(archivo);
    }
    // Everything written so far; standard error is given back at the first call.
    std::string texto() {
        fflush(stderr);
        if (guardado >= 0) {
            dup2(guardado, 2);
            close(guardado);
            guardado = -1;
        }
        std::string s;
        rewind(archivo);
        for (int c = fgetc(archivo); c != EOF; c = fgetc(archivo))
            s += static_cast<char>(c);
        return s;
    }

  private:
    FILE* archivo = nullptr;
    int guardado = -1;
};

// Runs with the working directory moved, and moves back.
class c_en_directorio {
  public:
    explicit c_en_directorio(const std::string& dir) : antes(fs::current_path()) {
        fs::current_path(dir);
    }
    ~c_en_directorio() { fs::current_path(antes); }

  private:
    fs::path antes;
};

class Entorno : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = Ventana();
        Restablece_Estado();
        if (prefijo.empty()) {
            prefijo = Directorio_Temporal() + "/";
            Escribe_Caras(prefijo);
        }
    }

    // A directory holding the fixture faces, for tests that change some of them.
    static std::string Copia_Caras() {
        std::string dir = Directorio_Temporal() + "/";
        for (const char* n : NOMBRES)
            fs::copy_file(prefijo + n, dir + n);
        return dir;
    }

    c_sdl_con_opengl* sdl = nullptr;
    static std::string prefijo; // where the unchanged fixture faces are
};
std::string Entorno::prefijo;

//----------------------------------------------------------------------------------------------
// Probes
//----------------------------------------------------------------------------------------------

// Sets the model-view to an eye at the box's centre looking along dir with the given up.
static void Mira_Desde_Centro(const float dir[3], const float arriba[3]) {
    glLoadIdentity();
    gluLookAt(0, 0, 0, dir[0], dir[1], dir[2], arriba[0], arriba[1], arriba[2]);
}

// Whether the view shows a wall's fixture picture upright and unmirrored, looking straight at
// it from the centre: a viewer there sees the middle 55% of it across and 41% of it up and down,
// so the white block covers the top-left of the view and nothing else.
static ::testing::AssertionResult Muestra_Cara(int cara, int tolerancia = 16) {
    struct {
        int x, y;
        bool bloque;
    } const sondas[] = {{100, 420, true}, {540, 420, false}, {100, 60, false}, {320, 240, false}};
    for (const auto& s : sondas) {
        t_rgb c = s.bloque ? BLANCO : COLORES[cara];
        ::testing::AssertionResult r = Pixel_Cerca(s.x, s.y, c.r, c.g, c.b, tolerancia);
        if (!r) return r << " (" << NOMBRES[cara] << (s.bloque ? ", its white block)" : ")");
    }
    return ::testing::AssertionSuccess();
}

// Reads a texture image as tightly packed RGB, top row of the picture first.
static std::vector<unsigned char> Lee_Textura(GLenum objetivo, int nivel, int& ancho, int& alto) {
    glGetTexLevelParameteriv(objetivo, nivel, GL_TEXTURE_WIDTH, &ancho);
    glGetTexLevelParameteriv(objetivo, nivel, GL_TEXTURE_HEIGHT, &alto);
    std::vector<unsigned char> datos(static_cast<size_t>(ancho) * alto * 3);
    if (datos.empty()) return datos;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(objetivo, nivel, GL_RGB, GL_UNSIGNED_BYTE, datos.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return datos;
}

// Whether texel (x, y) of an image read by Lee_Textura is within tolerancia of a colour.
static ::testing::AssertionResult Texel_Cerca(const std::vector<unsigned char>& datos, int ancho,
                                              int x, int y, t_rgb c, int tolerancia = 12) {
    const unsigned char* p = &datos[(static_cast<size_t>(y) * ancho + x) * 3];
    if (std::abs(p[0] - c.r) <= tolerancia && std::abs(p[1] - c.g) <= tolerancia &&
        std::abs(p[2] - c.b) <= tolerancia)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "texel (" << x << ", " << y << "): expected (" << c.r << ", " << c.g << ", " << c.b
           << "), found (" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ")";
}

// Whether a 2D face texture or a cube-map face holds the fixture picture of a face, top row
// first.
static ::testing::AssertionResult Guarda_Cara(GLenum objetivo, int cara, int ancho_esperado) {
    int ancho = 0, alto = 0;
    std::vector<unsigned char> datos = Lee_Textura(objetivo, 0, ancho, alto);
    if (ancho != ancho_esperado || alto != LADO)
        return ::testing::AssertionFailure() << "level 0 is " << ancho << " by " << alto
                                             << ", expected " << ancho_esperado << " by " << LADO;
    struct {
        int x, y;
        bool bloque;
    } const texels[] = {{20, 22, true},
                        {12, 16, true},
                        {30, 22, false},
                        {20, 42, false},
                        {ancho - 1, LADO - 1, false}};
    for (const auto& t : texels) {
        ::testing::AssertionResult r =
            Texel_Cerca(datos, ancho, t.x, t.y, t.bloque ? BLANCO : COLORES[cara]);
        if (!r) return r << " of " << NOMBRES[cara];
    }
    return ::testing::AssertionSuccess();
}

//----------------------------------------------------------------------------------------------
// The box
//----------------------------------------------------------------------------------------------

struct t_direccion {
    const char* nombre;
    float dir[3], arriba[3];
    int cara;
};

// Where each picture stands: the x pictures on the walls opposite their names; the ceiling and
// floor as seen by a viewer who faces the positive_z wall and looks up or down.
static const t_direccion DIRECCIONES[6] = {
    {"towards -z", {0, 0, -1}, {0, 1, 0}, 5},    {"towards -x", {-1, 0, 0}, {0, 1, 0}, 0},
    {"towards +x", {1, 0, 0}, {0, 1, 0}, 1},     {"towards +z", {0, 0, 1}, {0, 1, 0}, 4},
    {"up, facing +z", {0, 1, 0}, {0, 0, -1}, 2}, {"down, facing +z", {0, -1, 0}, {0, 0, 1}, 3},
};

TEST_F(Entorno, FromTheCentreEachDirectionShowsItsPictureUpright) {
    c_entorno entorno(prefijo.c_str());
    ASSERT_TRUE(glIsEnabled(GL_CULL_FACE));
    for (const t_direccion& d : DIRECCIONES) {
        SCOPED_TRACE(d.nombre);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mira_Desde_Centro(d.dir, d.arriba);
        entorno.mostrar();
        EXPECT_TRUE(Muestra_Cara(d.cara));
    }
}

TEST_F(Entorno, FromOutsideTheWallsBetweenEyeAndBoxAreCulled) {
    // Every wall faces into the box: from outside, those the eye has passed turn their backs
    // to it and are culled, and the eye sees the far walls' inner sides through them. Straight
    // down the z axis the near wall would fill the centre with the positive_z picture (mirrored);
    // culled, the centre shows the far wall's negative_z picture.
    c_entorno entorno(prefijo.c_str());
    const t_rgb lejana = COLORES[5], cercana = COLORES[4];
    for (bool culling : {true, false}) {
        SCOPED_TRACE(culling ? "culling on" : "culling off");
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        glLoadIdentity();
        gluLookAt(0, 0, 3000, 0, 0, 0, 0, 1, 0);
        entorno.mostrar();
        const t_rgb c = culling ? lejana : cercana;
        EXPECT_TRUE(Pixel_Cerca(320, 240, c.r, c.g, c.b, 16));
    }
}

TEST_F(Entorno, ShowingRestoresFogAndLeavesDecalWithoutTexturing) {
    c_entorno entorno(prefijo.c_str());
    const float dir[3] = {0, 0, -1}, arriba[3] = {0, 1, 0};
    for (bool antes : {false, true}) {
        SCOPED_TRACE(antes ? "fog, 2D texturing and lighting on before" : "all off before");
        antes ? glEnable(GL_FOG) : glDisable(GL_FOG);
        antes ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        antes ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // A colour that would tint the walls in any mode but decal.
        glColor3ub(0, 0, 64);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mira_Desde_Centro(dir, arriba);
        entorno.mostrar();

        // Walls 1000 units away, far beyond the fog's end at 60: fogged, they would be grey.
        EXPECT_TRUE(Muestra_Cara(5));
        EXPECT_EQ(antes, glIsEnabled(GL_FOG) == GL_TRUE);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint i = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &i);
        EXPECT_EQ(GL_DECAL, i);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &i);
        EXPECT_EQ(static_cast<GLint>(entorno.id_texturas[3]), i) << "the floor's texture";
        GLfloat f = 0;
        glGetFloatv(GL_FOG_END, &f);
        EXPECT_TRUE(Cerca("fog end", 60.0f, f));
    }
}

TEST_F(Entorno, BoxIsDrawnWholeTowardsItsFarthestCorners) {
    c_entorno entorno(prefijo.c_str());
    const float esquinas[][3] = {{-1, -1, -1}, {1, 1, 1}};
    const float arriba[3] = {0, 1, 0};
    for (const auto& e : esquinas) {
        SCOPED_TRACE(::testing::Message() << "towards " << e[0] << ", " << e[1] << ", " << e[2]);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mira_Desde_Centro(e, arriba);
        entorno.mostrar();
        // No pixel keeps the (black) clear colour: nothing of the box is clipped.
        std::vector<unsigned char> p(640 * 480 * 4);
        glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        int negros = 0, primero = -1;
        for (int i = 0; i < 640 * 480; i++) {
            if (p[i * 4] + p[i * 4 + 1] + p[i * 4 + 2] > 0) continue;
            if (primero < 0) primero = i;
            negros++;
        }
        EXPECT_EQ(0, negros) << "first pixel left clear: (" << primero % 640 << ", "
                             << primero / 640 << ")";
        // The corner itself, some 1732 units away, lies in front of the cleared depth.
        float z = 1.0f;
        glReadPixels(320, 240, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
        EXPECT_LT(z, 1.0f);
    }
}

TEST_F(Entorno, BeginningAFrameWithTheBoxKeepsColoursWhereItDrawsNothing) {
    c_entorno entorno(prefijo.c_str());
    // A frame left magenta, with a depth that would hide everything if it were not cleared.
    glClearColor(1, 0, 1, 1);
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    // From far outside the box fills only the middle of the view: the far wall's picture there,
    // the old colours and a cleared depth around it.
    sdl->posicion_camara[2] = 10000.0f;
    sdl->empieza(Muestra_Entorno, &entorno);
    const t_rgb c = COLORES[5];
    EXPECT_TRUE(Pixel_Cerca(320, 240, c.r, c.g, c.b, 16));
    for (int x : {5, 634})
        for (int y : {5, 474}) {
            EXPECT_TRUE(Pixel_Cerca(x, y, 255, 0, 255));
            float z = 0.0f;
            glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
            EXPECT_TRUE(Cerca("depth", 1.0f, z)) << "pixel (" << x << ", " << y << ")";
        }
}

TEST_F(Entorno, BeginningAFrameWithTheBoxDrawsItUnderTheCameraAlone) {
    c_entorno entorno(prefijo.c_str());
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    // The eye at the centre looks at -z; the scene turned a quarter about Y does not turn the
    // box, which still shows the negative_z picture there.
    sdl->posicion_camara[2] = 0.0f;
    sdl->enfoque_camara[2] = -1.0f;
    sdl->rotacion[0] = 10.0f;
    sdl->rotacion[1] = 90.0f;
    sdl->empieza(Muestra_Entorno, &entorno);
    EXPECT_TRUE(Muestra_Cara(5));

    // What follows is drawn with the rotations, exactly as after an ordinary frame begin.
    GLfloat con_caja[16], sin_caja[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, con_caja);
    sdl->empieza();
    glGetFloatv(GL_MODELVIEW_MATRIX, sin_caja);
    for (int i = 0; i < 16; i++)
        EXPECT_TRUE(Cerca("model-view element", sin_caja[i], con_caja[i])) << "index " << i;

    // Without a background it is an ordinary frame begin, clear colour included.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    sdl->configuracion_3D();
    sdl->empieza(nullptr, nullptr);
    EXPECT_TRUE(Pixel_Cerca(320, 240, 179, 179, 179));

    // The box's background without a box draws nothing: the colours stay.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    sdl->configuracion_3D();
    sdl->empieza(Muestra_Entorno, nullptr);
    EXPECT_TRUE(Pixel_Cerca(320, 240, 255, 0, 255));
}

//----------------------------------------------------------------------------------------------
// Reflection cube map
//----------------------------------------------------------------------------------------------

TEST_F(Entorno, CubeMapHasSixFacesWithFullMipmapChains) {
    c_entorno entorno(prefijo.c_str());
    EXPECT_EQ(0u, entorno.id_cube_map);
    entorno.crea_cube_map();
    ASSERT_NE(0u, entorno.id_cube_map);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    GLint i = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &i);
    EXPECT_EQ(static_cast<GLint>(entorno.id_cube_map), i);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &i);
    EXPECT_EQ(GL_NEAREST_MIPMAP_NEAREST, i);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, &i);
    EXPECT_EQ(GL_LINEAR, i);

    for (int cara = 0; cara < 6; cara++) {
        SCOPED_TRACE(NOMBRES[cara]);
        EXPECT_EQ(OBJETIVOS[cara], entorno.caras[cara]);
        // Each picture on the face of its own name, top row first.
        EXPECT_TRUE(Guarda_Cara(OBJETIVOS[cara], cara, LADO));
        // 64, 32, ... 1: seven levels, and nothing beyond.
        for (int nivel = 0, lado = LADO; nivel <= 7; nivel++, lado /= 2) {
            GLint w = -1, h = -1;
            glGetTexLevelParameteriv(OBJETIVOS[cara], nivel, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(OBJETIVOS[cara], nivel, GL_TEXTURE_HEIGHT, &h);
            EXPECT_EQ(lado, w) << "level " << nivel;
            EXPECT_EQ(lado, h) << "level " << nivel;
        }
    }

    // A second cube map replaces the first, whose name is deleted (or handed out again, which
    // only a deleted name can be).
    unsigned int primero = entorno.id_cube_map;
    entorno.crea_cube_map();
    ASSERT_NE(0u, entorno.id_cube_map);
    if (entorno.id_cube_map != primero) {
        EXPECT_FALSE(glIsTexture(primero));
    }
    EXPECT_TRUE(Guarda_Cara(OBJETIVOS[0], 0, LADO));
}

TEST_F(Entorno, ActivatingSwitchesReflectionOnAndDeactivatingOffAgain) {
    c_entorno entorno(prefijo.c_str());
    entorno.crea_cube_map();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    const GLenum generadores[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    const GLenum coordenadas[3] = {GL_S, GL_T, GL_R};
    for (bool activa : {true, false}) {
        SCOPED_TRACE(activa ? "after activa_cube_map" : "after desactiva_cube_map");
        activa ? entorno.activa_cube_map() : entorno.desactiva_cube_map();
        EXPECT_EQ(activa, glIsEnabled(GL_TEXTURE_CUBE_MAP) == GL_TRUE);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(activa, glIsEnabled(generadores[k]) == GL_TRUE) << "generation " << k;
            GLint modo = 0;
            glGetTexGeniv(coordenadas[k], GL_TEXTURE_GEN_MODE, &modo);
            EXPECT_EQ(GL_REFLECTION_MAP, modo) << "coordinate " << k;
        }
        GLint i = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &i);
        EXPECT_EQ(GL_MODULATE, i);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &i);
        EXPECT_EQ(static_cast<GLint>(entorno.id_cube_map), i);
        const struct {
            GLenum nombre;
            GLint valor;
        } envolturas[] = {{GL_TEXTURE_WRAP_S, GL_CLAMP},
                          {GL_TEXTURE_WRAP_T, GL_CLAMP},
                          {GL_TEXTURE_WRAP_R, GL_REPEAT}};
        for (const auto& e : envolturas) {
            glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, e.nombre, &i);
            EXPECT_EQ(e.valor, i) << "wrap 0x" << std::hex << e.nombre;
        }
    }
}

TEST_F(Entorno, ReflectiveQuadShowsThePictureOfTheFaceItMirrors) {
    struct {
        const char* nombre;
        float angulo, eje[3];
        int cara;
    } const casos[] = {
        {"facing the eye: mirrors +z", 0, {0, 1, 0}, 4},
        {"turned towards +x", 45, {0, 1, 0}, 0},
        {"turned towards -x", -45, {0, 1, 0}, 1},
        {"tilted up", -45, {1, 0, 0}, 2},
        {"tilted down", 45, {1, 0, 0}, 3},
    };
    c_entorno entorno(prefijo.c_str());
    entorno.crea_cube_map();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(0, 0, -3);
        glRotatef(c.angulo, c.eje[0], c.eje[1], c.eje[2]);
        entorno.activa_cube_map();
        glColor3f(1, 1, 1);
        Cuadrado_XY(0.5f);
        entorno.desactiva_cube_map();
        // The centre of the quad reflects the centre of the face, away from the white block.
        t_rgb e = COLORES[c.cara];
        EXPECT_TRUE(Pixel_Cerca(320, 240, e.r, e.g, e.b, 16)) << NOMBRES[c.cara];
    }
}

TEST_F(Entorno, ActivatingBeforeAnyCubeMapDrawsUntextured) {
    c_entorno entorno(prefijo.c_str());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -3);
    entorno.activa_cube_map();
    glColor3ub(90, 160, 30);
    Cuadrado_XY(1.0f);
    entorno.desactiva_cube_map();
    EXPECT_TRUE(Pixel_Cerca(320, 240, 90, 160, 30));
}

TEST_F(Entorno, DestructionDeletesTheListAndEveryTexture) {
    unsigned int lista = 0, texturas[7] = {};
    for (bool con_cube_map : {false, true}) {
        SCOPED_TRACE(con_cube_map ? "with a cube map" : "without a cube map");
        {
            c_entorno entorno(prefijo.c_str());
            if (con_cube_map) entorno.crea_cube_map();
            lista = entorno.lista;
            for (int i = 0; i < 6; i++)
                texturas[i] = entorno.id_texturas[i];
            texturas[6] = entorno.id_cube_map;
            ASSERT_TRUE(glIsList(lista));
            EXPECT_EQ(con_cube_map, glIsTexture(texturas[6]) == GL_TRUE);
        }
        EXPECT_FALSE(glIsList(lista));
        for (unsigned int t : texturas)
            EXPECT_FALSE(glIsTexture(t)) << "texture " << t;
    }
}

//----------------------------------------------------------------------------------------------
// Paths and pictures that cannot be used as they are
//----------------------------------------------------------------------------------------------

TEST_F(Entorno, EmptyPrefixLooksUpTheBareNamesInTheWorkingDirectory) {
    c_en_directorio en(prefijo);
    c_captura_error error;
    c_entorno entorno("");
    EXPECT_EQ("", error.texto());
    for (int i = 0; i < 6; i++) {
        EXPECT_STREQ(NOMBRES[i], entorno.rutas[i]);
        glBindTexture(GL_TEXTURE_2D, entorno.id_texturas[i]);
        EXPECT_TRUE(Guarda_Cara(GL_TEXTURE_2D, i, LADO));
    }
}

TEST_F(Entorno, PrefixOf45CharactersFillsThePathExactly) {
    std::string dir = Directorio_Temporal();
    c_en_directorio en(dir);
    // 44 characters and the separator.
    const std::string relativo = std::string(44, 'd') + "/";
    ASSERT_TRUE(fs::create_directory(relativo));
    Escribe_Caras(relativo);
    c_captura_error error;
    c_entorno entorno(relativo.c_str());
    EXPECT_EQ("", error.texto());
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(59u, strlen(entorno.rutas[i]));
        EXPECT_EQ(relativo + NOMBRES[i], entorno.rutas[i]);
        glBindTexture(GL_TEXTURE_2D, entorno.id_texturas[i]);
        EXPECT_TRUE(Guarda_Cara(GL_TEXTURE_2D, i, LADO));
    }
}

TEST_F(Entorno, LongAbsolutePrefixLoadsEveryFace) {
    // An install's data folder is an absolute path far longer than the 45 characters a face path
    // once had room for.
    const std::string prefijo = Directorio_Temporal() + "/" + std::string(200, 'e') + "/";
    ASSERT_TRUE(fs::create_directory(prefijo));
    Escribe_Caras(prefijo);
    c_captura_error error;
    c_entorno entorno(prefijo.c_str());
    EXPECT_EQ("", error.texto());
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(prefijo + NOMBRES[i], entorno.rutas[i]);
        glBindTexture(GL_TEXTURE_2D, entorno.id_texturas[i]);
        EXPECT_TRUE(Guarda_Cara(GL_TEXTURE_2D, i, LADO));
    }
}

TEST_F(Entorno, OverLongPrefixIsRefusedAndNothingIsLoaded) {
    const size_t maximo = LARGO_MAX_PREFIJO_ENTORNO;
    for (size_t largo : {maximo + 1, 3 * maximo}) {
        const std::string largo_prefijo = std::string(largo - 1, 'p') + "/";
        SCOPED_TRACE(::testing::Message() << largo << " characters");
        c_captura_error error;
        c_entorno entorno(largo_prefijo.c_str());
        entorno.crea_cube_map();
        // One line for the prefix, none for the faces it left without a path.
        EXPECT_EQ("Prefijo de entorno demasiado largo (mas de " + std::to_string(maximo) +
                      " caracteres): " + largo_prefijo + "\n",
                  error.texto());
        for (int i = 0; i < 6; i++) {
            EXPECT_STREQ("", entorno.rutas[i]);
            EXPECT_EQ(nullptr, entorno.imagenes[i]);
        }
        EXPECT_EQ(1000, entorno.tam);

        // The box still draws, its walls without pictures: in the current colour.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mira_Desde_Centro(DIRECCIONES[1].dir, DIRECCIONES[1].arriba);
        glColor3ub(20, 90, 150);
        entorno.mostrar();
        EXPECT_TRUE(Pixel_Cerca(320, 240, 20, 90, 150));
    }
}

TEST_F(Entorno, MissingFacePictureIsReportedAndTheRestStillDraws) {
    const std::string dir = Copia_Caras();
    ASSERT_TRUE(fs::remove(dir + NOMBRES[5]));
    const std::string linea = "Falla IMG_Load: " + dir + NOMBRES[5] + "\n";
    c_captura_error error;
    c_entorno entorno(dir.c_str());
    EXPECT_EQ(linea, error.texto());

    // The negative_z wall, without its picture, takes the current colour; the others are whole.
    glColor3ub(20, 90, 150);
    for (const t_direccion& d : DIRECCIONES) {
        SCOPED_TRACE(d.nombre);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Mira_Desde_Centro(d.dir, d.arriba);
        entorno.mostrar();
        if (d.cara == 5)
            EXPECT_TRUE(Pixel_Cerca(100, 420, 20, 90, 150));
        else
            EXPECT_TRUE(Muestra_Cara(d.cara));
    }

    // The cube map cannot be made without the face, which has been reported already.
    c_captura_error error_cube_map;
    entorno.crea_cube_map();
    EXPECT_EQ("", error_cube_map.texto());
    EXPECT_EQ(0u, entorno.id_cube_map);
}

// A face of the fixture's colour, ancho by alto.
static t_imagen Cara_De(int cara, int ancho, int alto) {
    t_imagen im(ancho, alto, 3);
    for (int y = 0; y < alto; y++) {
        for (int x = 0; x < ancho; x++) {
            unsigned char* p = im.en(x, y);
            p[0] = static_cast<unsigned char>(COLORES[cara].r);
            p[1] = static_cast<unsigned char>(COLORES[cara].g);
            p[2] = static_cast<unsigned char>(COLORES[cara].b);
        }
    }
    return im;
}

TEST_F(Entorno, FacesOfOtherShapesLeaveNoCubeMapInOneLineAndTheBoxWhole) {
    struct {
        int cara, ancho, alto;
        const char* motivo; // the line's reason; the paths follow
        int otra;           // the face it is set against, -1 for none
    } const casos[] = {
        {5, 16, 16, "caras de lados distintos", 0},
        {0, 16, 16, "caras de lados distintos", 1},
        {3, LADO, LADO / 2, "cara no cuadrada", -1},
    };
    for (const auto& c : casos) {
        const std::string dir = Copia_Caras();
        SCOPED_TRACE(std::string(NOMBRES[c.cara]) + " of " + std::to_string(c.ancho) + " by " +
                     std::to_string(c.alto));
        ASSERT_TRUE(Escribe_JPEG(dir + NOMBRES[c.cara], Cara_De(c.cara, c.ancho, c.alto), 100));
        c_captura_error error;
        c_entorno entorno(dir.c_str());
        entorno.crea_cube_map();
        std::string linea = std::string("Falla Cube Map, ") + c.motivo + ": ";
        linea += c.otra < 0 ? dir + NOMBRES[c.cara]
                            : dir + NOMBRES[std::min(c.cara, c.otra)] + " " + dir +
                                  NOMBRES[std::max(c.cara, c.otra)];
        EXPECT_EQ(linea + "\n", error.texto());
        EXPECT_EQ(0u, entorno.id_cube_map);
        for (int i = 0; i < 6; i++) {
            GLint ancho = 0;
            glBindTexture(GL_TEXTURE_2D, entorno.id_texturas[i]);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &ancho);
            EXPECT_EQ(i == c.cara ? c.ancho : LADO, ancho) << "the box's " << NOMBRES[i];
        }
    }
}

TEST_F(Entorno, PicturesThatAreNotPackedRGBAreConvertedBeforeUpload) {
    struct {
        const char* nombre;
        bool (*escribe)(const std::string&);
        int ancho;
        bool gris;
    } const casos[] = {
        {"RGBA PNG, transparent on its left",
         [](const std::string& r) { return Escribe_PNG(r, Imagen_Cara(0, 4)); }, LADO, false},
        {"paletted PNG",
         [](const std::string& r) {
             std::vector<unsigned char> indices(LADO * LADO);
             for (int y = 0; y < LADO; y++)
                 for (int x = 0; x < LADO; x++)
                     indices[y * LADO + x] = En_Bloque(x, y) ? 1 : 0;
             t_rgb c = COLORES[0];
             std::vector<unsigned char> paleta = {static_cast<unsigned char>(c.r),
                                                  static_cast<unsigned char>(c.g),
                                                  static_cast<unsigned char>(c.b),
                                                  255,
                                                  255,
                                                  255};
             return Escribe_PNG_Paleta(r, LADO, LADO, indices, paleta);
         },
         LADO, false},
        {"grey PNG", [](const std::string& r) { return Escribe_PNG(r, Imagen_Cara(0, 1)); }, LADO,
         true},
        {"16-bit PNG", [](const std::string& r) { return Escribe_PNG_16(r, Imagen_Cara(0)); }, LADO,
         false},
        {"24-bit BMP, blue first",
         [](const std::string& r) { return Escribe_BMP(r, Imagen_Cara(0)); }, LADO, false},
        // 30 pixels make 90-byte rows, padded to 92 by SDL as by OpenGL's unpack alignment.
        {"JPEG 30 pixels wide",
         [](const std::string& r) { return Escribe_JPEG(r, Imagen_Cara(0, 3, 30), 100); }, 30,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string dir = Copia_Caras();
        // SDL_image recognises a picture by its content, whatever the file's name says.
        ASSERT_TRUE(c.escribe(dir + NOMBRES[0]));
        c_captura_error error;
        c_entorno entorno(dir.c_str());
        EXPECT_EQ("", error.texto());
        glBindTexture(GL_TEXTURE_2D, entorno.id_texturas[0]);
        if (!c.gris) {
            EXPECT_TRUE(Guarda_Cara(GL_TEXTURE_2D, 0, c.ancho));
            continue;
        }
        int ancho = 0, alto = 0;
        std::vector<unsigned char> datos = Lee_Textura(GL_TEXTURE_2D, 0, ancho, alto);
        ASSERT_EQ(LADO, ancho);
        const int g = COLORES[0].g;
        EXPECT_TRUE(Texel_Cerca(datos, ancho, 20, 22, BLANCO));
        EXPECT_TRUE(Texel_Cerca(datos, ancho, 40, 40, {g, g, g}));
    }
}

//----------------------------------------------------------------------------------------------
// The run directory's own pictures
//----------------------------------------------------------------------------------------------

// Mean colour of a rectangle of rows [y0, y1) of an image read by Lee_Textura.
static t_rgb Media(const std::vector<unsigned char>& datos, int ancho, int y0, int y1) {
    long suma[3] = {0, 0, 0};
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < ancho; x++)
            for (int k = 0; k < 3; k++)
                suma[k] += datos[(static_cast<size_t>(y) * ancho + x) * 3 + k];
    const long n = static_cast<long>(ancho) * (y1 - y0);
    return {static_cast<int>(suma[0] / n), static_cast<int>(suma[1] / n),
            static_cast<int>(suma[2] / n)};
}

TEST_F(Entorno, GeneratedPicturesShowSkyAboveGroundBelowAndDistinctWalls) {
    c_captura_error error;
    c_entorno entorno("Imagen/Entorno/");
    entorno.crea_cube_map();
    EXPECT_EQ("", error.texto());

    std::vector<unsigned char> imagenes[6];
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(NOMBRES[i]);
        int ancho = 0, alto = 0;
        glBindTexture(GL_TEXTURE_2D, entorno.id_texturas[i]);
        imagenes[i] = Lee_Textura(GL_TEXTURE_2D, 0, ancho, alto);
        ASSERT_EQ(256, ancho);
        ASSERT_EQ(256, alto);
        // A full chain down to 1 by 1 on the cube-map face.
        GLint w = 0;
        glGetTexLevelParameteriv(OBJETIVOS[i], 8, GL_TEXTURE_WIDTH, &w);
        EXPECT_EQ(1, w);

        // Sky is blue above all; ground is green above all.
        const bool pared = i != 2 && i != 3;
        t_rgb arriba = Media(imagenes[i], ancho, 0, pared ? 16 : 256);
        t_rgb abajo = Media(imagenes[i], ancho, pared ? 240 : 0, 256);
        if (i != 3) {
            EXPECT_TRUE(arriba.b > arriba.r && arriba.b > arriba.g) << "top is not sky";
        }
        if (i != 2) {
            EXPECT_TRUE(abajo.g > abajo.r && abajo.g > abajo.b) << "bottom is not ground";
        }
    }
    // No two pictures alike: the mean difference per channel stays well above JPEG's noise.
    for (int a = 0; a < 6; a++)
        for (int b = a + 1; b < 6; b++) {
            double diferencia = 0;
            for (size_t k = 0; k < imagenes[a].size(); k++)
                diferencia += std::abs(imagenes[a][k] - imagenes[b][k]);
            EXPECT_GT(diferencia / imagenes[a].size(), 4.0)
                << NOMBRES[a] << " and " << NOMBRES[b] << " look alike";
        }
}
