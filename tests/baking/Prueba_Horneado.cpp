// The baker: a known shape baked from the front, from the side and in perspective, read back as
// pixels, as a texture drawn again and as a PNG; the window's old contents and the OpenGL state
// around a bake.
#include "Error_Estandar.h"
#include "Horneado.h"
#include "Horneado_PNG.h"
#include "Luces.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>
#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

//----------------------------------------------------------------------------------------------
// The shape
//----------------------------------------------------------------------------------------------

// A red square in the plane z = 0 over the box's upper-left quarter as seen from the front, and a
// green one in the plane x = 0 over the lower quarter nearest -z: from the front only the red one
// shows (the green is edge-on), from +x only the green one, in the lower right.
static unsigned int Lista_Figura() {
    const unsigned int lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(0.0f, -1.0f, 0.0f);
    glVertex3f(0.0f, -1.0f, -1.0f);
    glVertex3f(0.0f, 0.0f, -1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    glEndList();
    return lista;
}

class Horneado : public ::testing::Test {
  protected:
    unsigned int figura = 0;
    c_horneador h;
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        glDisable(GL_LIGHTING);
        figura = Lista_Figura();
    }
    void TearDown() override { glDeleteLists(figura, 1); }
};

// One pixel of a baked picture (bottom row first), expected RGBA within tolerance.
static ::testing::AssertionResult Texel(const c_horneador& h, int x, int y, int r, int g, int b,
                                        int a, int tolerancia = 6) {
    const unsigned char* p = &h.pixeles[(static_cast<size_t>(y) * h.ancho + x) * 4];
    const int hallado[4] = {p[0], p[1], p[2], p[3]};
    const int esperado[4] = {r, g, b, a};
    for (int c = 0; c < 4; c++) {
        // A transparent texel's colour is whatever was spread into it: only alpha counts.
        if (a == 0 && c < 3) continue;
        if (std::abs(hallado[c] - esperado[c]) > tolerancia)
            return ::testing::AssertionFailure()
                   << "texel (" << x << ", " << y << "): expected " << r << " " << g << " " << b
                   << " " << a << ", found " << hallado[0] << " " << hallado[1] << " " << hallado[2]
                   << " " << hallado[3];
    }
    return ::testing::AssertionSuccess();
}

// Quarters of a 256 by 256 picture, bottom row first.
static const int IZQ = 64, DER = 192, ABAJO = 64, ARRIBA = 192;

//----------------------------------------------------------------------------------------------
// Colours, coverage, orientation
//----------------------------------------------------------------------------------------------

TEST_F(Horneado, FrontViewShowsTheRedSquareUpperLeftOpaqueAndTheRestTransparent) {
    ASSERT_TRUE(h.hornea(figura));
    ASSERT_EQ(256u * 256u * 4u, h.pixeles.size());
    EXPECT_TRUE(Cerca("half width", 1.0f, h.medio_ancho));
    EXPECT_TRUE(Cerca("half height", 1.0f, h.medio_alto));
    EXPECT_TRUE(Texel(h, IZQ, ARRIBA, 255, 0, 0, 255));
    EXPECT_TRUE(Texel(h, DER, ARRIBA, 0, 0, 0, 0));
    EXPECT_TRUE(Texel(h, IZQ, ABAJO, 0, 0, 0, 0));
    EXPECT_TRUE(Texel(h, DER, ABAJO, 0, 0, 0, 0));
    // The square's edges fall on the picture's middle lines: a quarter of the texels covered.
    int cubiertos = 0;
    for (size_t i = 3; i < h.pixeles.size(); i += 4)
        cubiertos += h.pixeles[i] > 127;
    EXPECT_NEAR(256 * 256 / 4, cubiertos, 2 * 256);
}

TEST_F(Horneado, ViewFromPlusXShowsTheGreenSquareLowerRightAndTheRedOneEdgeOn) {
    h.direccion[0] = 1.0f;
    h.direccion[2] = 0.0f;
    ASSERT_TRUE(h.hornea(figura));
    EXPECT_TRUE(Texel(h, DER, ABAJO, 0, 255, 0, 255));
    EXPECT_TRUE(Texel(h, IZQ, ARRIBA, 0, 0, 0, 0));
    EXPECT_TRUE(Texel(h, IZQ, ABAJO, 0, 0, 0, 0));
    int rojos = 0;
    for (size_t i = 0; i < h.pixeles.size(); i += 4)
        rojos += h.pixeles[i + 3] > 127 && h.pixeles[i] > 127;
    EXPECT_LT(rojos, 2 * 256) << "the red square should be seen edge-on";
}

TEST_F(Horneado, ViewFromAboveWithUpTowardsMinusZPutsTheFarSideAtTheTop) {
    // Looking down with the picture's up towards -z, as a top view lies on a tree: the green
    // square's upper edge (y = 0, z from -1 to 0) is a line on the vertical middle, upper half;
    // the red square's top edge a line across the middle. Nothing else is covered.
    h.direccion[1] = 1.0f;
    h.direccion[2] = 0.0f;
    h.arriba[1] = 0.0f;
    h.arriba[2] = -1.0f;
    ASSERT_TRUE(h.hornea(figura));
    int cubiertos_abajo = 0, cubiertos_arriba = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++)
            (y < 120 ? cubiertos_abajo : cubiertos_arriba) +=
                h.pixeles[(static_cast<size_t>(y) * 256 + x) * 4 + 3] > 127;
    EXPECT_EQ(0, cubiertos_abajo) << "nothing lies nearer than z = 0";
    EXPECT_LT(cubiertos_arriba, 4 * 256) << "both squares are edge-on from above";
}

TEST_F(Horneado, PerspectiveFramesTheSphereAndKeepsTheOrientation) {
    h.distancia = 3.0f;
    ASSERT_TRUE(h.hornea(figura));
    // Sphere of radius sqrt(3) seen from 3: half size sqrt(3) * 3 / sqrt(9 - 3).
    EXPECT_TRUE(Cerca("half size", 2.1213203f, h.medio_alto, 1e-4f));
    // The red square's centre (-0.5, 0.5, 0) stands at 0.5 / 2.12 of the half size from the
    // middle, up and left.
    const int d = static_cast<int>(128.0f * 0.5f / 2.1213203f);
    EXPECT_TRUE(Texel(h, 128 - d, 128 + d, 255, 0, 0, 255));
    EXPECT_TRUE(Texel(h, 128 + d, 128 - d, 0, 0, 0, 0));
    EXPECT_TRUE(Texel(h, 5, 5, 0, 0, 0, 0));
}

TEST_F(Horneado, AtlasCellOfOtherShapeAndSizeIsFramedWithoutStretching) {
    // 128 by 64 of the front of a box 2 wide and 2 high: widened to 4 by 2.
    h.ancho = 128;
    h.alto = 64;
    ASSERT_TRUE(h.hornea(figura));
    EXPECT_TRUE(Cerca("half width", 2.0f, h.medio_ancho));
    EXPECT_TRUE(Cerca("half height", 1.0f, h.medio_alto));
    EXPECT_TRUE(Texel(h, 48, 48, 255, 0, 0, 255));
    EXPECT_TRUE(Texel(h, 20, 48, 0, 0, 0, 0));
    EXPECT_TRUE(Texel(h, 80, 48, 0, 0, 0, 0));
}

TEST_F(Horneado, UncoveredBorderTakesTheNeighboursColourSoFilteringDoesNotDarkenIt) {
    ASSERT_TRUE(h.hornea(figura));
    // Just right of the red square's right edge (x = 128): transparent, but red.
    EXPECT_TRUE(Texel(h, 129, ARRIBA, 0, 0, 0, 0));
    EXPECT_GT(h.pixeles[(static_cast<size_t>(ARRIBA) * 256 + 129) * 4], 200);
}

//----------------------------------------------------------------------------------------------
// Uploads and files
//----------------------------------------------------------------------------------------------

TEST_F(Horneado, TextureDrawnBackOnAQuadShowsTheSquareUprightAndCutsOutTheRest) {
    ASSERT_TRUE(h.hornea(figura));
    c_textura_2D textura;
    h.sube(textura);
    EXPECT_TRUE(textura.con_alfa);
    GLint ancho = 0, formato = 0, filtro = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &ancho);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &formato);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filtro);
    EXPECT_EQ(256, ancho);
    EXPECT_EQ(GL_RGBA, formato);
    EXPECT_EQ(GL_LINEAR, filtro);

    // The quad fills the window; drawn over blue with the alpha test of activa.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    textura.modo_entorno = GL_REPLACE;
    textura.activa();
    Cuadrado_Texturado();
    textura.desactiva();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_TRUE(Pixel_Cerca(160, 360, 255, 0, 0));
    EXPECT_TRUE(Pixel_Cerca(480, 360, 0, 0, 255));
    EXPECT_TRUE(Pixel_Cerca(160, 120, 0, 0, 255));
    EXPECT_TRUE(Pixel_Cerca(480, 120, 0, 0, 255));
}

TEST_F(Horneado, CellUploadWritesOnlyItsRectangleOfTheAtlas) {
    h.ancho = h.alto = 64;
    ASSERT_TRUE(h.hornea(figura));
    unsigned int atlas;
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    std::vector<unsigned char> gris(128 * 64 * 4, 100);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, gris.data());
    unsigned int otra;
    glGenTextures(1, &otra);
    glBindTexture(GL_TEXTURE_2D, otra);
    h.sube(atlas, 64, 0);
    GLint ligada = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &ligada);
    EXPECT_EQ(static_cast<GLint>(otra), ligada) << "the binding found is kept";

    glBindTexture(GL_TEXTURE_2D, atlas);
    std::vector<unsigned char> leido(128 * 64 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, leido.data());
    auto en = [&](int x, int y) { return &leido[(static_cast<size_t>(y) * 128 + x) * 4]; };
    EXPECT_EQ(100, en(16, 48)[3]) << "left cell untouched";
    EXPECT_EQ(255, en(64 + 16, 48)[0]) << "red square upper left of the right cell";
    EXPECT_EQ(255, en(64 + 16, 48)[3]);
    EXPECT_EQ(0, en(64 + 48, 16)[3]) << "transparent lower right of the right cell";
    glDeleteTextures(1, &atlas);
    glDeleteTextures(1, &otra);
}

TEST_F(Horneado, PngHoldsThePictureTopRowFirst) {
    ASSERT_TRUE(h.hornea(figura));
    const std::string ruta = Directorio_Temporal() + "/figura.png";
    ASSERT_TRUE(Escribe_PNG_Horneado(h, ruta.c_str()));
    SDL_Surface* s = IMG_Load(ruta.c_str());
    ASSERT_NE(nullptr, s) << IMG_GetError();
    EXPECT_EQ(256, s->w);
    EXPECT_EQ(256, s->h);
    ASSERT_EQ(4, s->format->BytesPerPixel);
    // Row 64 of the file is in its upper half: the red square.
    auto en = [&](int x, int y) {
        return static_cast<unsigned char*>(s->pixels) + y * s->pitch + 4 * x;
    };
    Uint8 r, g, b, a;
    SDL_GetRGBA(*reinterpret_cast<Uint32*>(en(IZQ, 64)), s->format, &r, &g, &b, &a);
    EXPECT_EQ(255, r);
    EXPECT_EQ(0, g);
    EXPECT_EQ(255, a);
    SDL_GetRGBA(*reinterpret_cast<Uint32*>(en(IZQ, 192)), s->format, &r, &g, &b, &a);
    EXPECT_EQ(0, a) << "lower left of the file is transparent";
    SDL_FreeSurface(s);
    c_error_estandar error;
    EXPECT_FALSE(Escribe_PNG_Horneado(h, "/nonexistent/dir/figura.png"));
    EXPECT_EQ("Falla Horneado: no se pudo escribir /nonexistent/dir/figura.png\n", error.texto());
}

TEST_F(Horneado, RefusedBakesSayWhyAndLeaveNoPicture) {
    struct t_caso {
        int ancho, alto;
        int ancho_ventana, alto_ventana; // the drawable the baker is given
        float distancia;
        float arriba_z;
        const char* mensaje;
    };
    const t_caso casos[] = {
        {1024, 256, 640, 480, 0.0f, 0.0f,
         "Falla Horneado: imagen de 1024 por 256 fuera de la ventana de 640 por 480\n"},
        {256, 0, 640, 480, 0.0f, 0.0f,
         "Falla Horneado: imagen de 256 por 0 fuera de la ventana de 640 por 480\n"},
        // The drawable given, not the window around it, bounds the picture: in either direction.
        {256, 64, 200, 100, 0.0f, 0.0f,
         "Falla Horneado: imagen de 256 por 64 fuera de la ventana de 200 por 100\n"},
        {64, 128, 200, 100, 0.0f, 0.0f,
         "Falla Horneado: imagen de 64 por 128 fuera de la ventana de 200 por 100\n"},
        {1, 1, 0, 0, 0.0f, 0.0f,
         "Falla Horneado: imagen de 1 por 1 fuera de la ventana de 0 por 0\n"},
        {256, 256, 640, 480, 1.5f, 0.0f,
         "Falla Horneado: ojo a 1.5 del centro, dentro de la esfera de radio 1.73205\n"},
        {256, 256, 640, 480, 0.0f, 1.0f, "Falla Horneado: direccion y arriba nulas o paralelas\n"},
    };
    for (const t_caso& c : casos) {
        c_horneador r;
        r.ancho = c.ancho;
        r.alto = c.alto;
        r.ancho_ventana = c.ancho_ventana;
        r.alto_ventana = c.alto_ventana;
        r.distancia = c.distancia;
        r.arriba[1] = c.arriba_z == 0.0f ? 1.0f : 0.0f;
        r.arriba[2] = c.arriba_z;
        c_error_estandar error;
        EXPECT_FALSE(r.hornea(figura)) << c.mensaje;
        EXPECT_EQ(c.mensaje, error.texto());
        EXPECT_TRUE(r.pixeles.empty());
        c_error_estandar error_png;
        EXPECT_FALSE(Escribe_PNG_Horneado(r, "/nonexistent/x.png"));
        EXPECT_EQ("Falla Horneado: sin imagen que escribir en /nonexistent/x.png\n",
                  error_png.texto());
    }
}

// A baker made without a drawable takes the default window's; a picture as large as the drawable
// it is given, whichever that is, is baked whole.
TEST_F(Horneado, PictureAsLargeAsTheGivenDrawableIsBaked) {
    EXPECT_EQ(640, c_horneador().ancho_ventana);
    EXPECT_EQ(480, c_horneador().alto_ventana);
    const int lados[][2] = {{200, 100}, {640, 480}};
    for (const auto& l : lados) {
        c_horneador h;
        h.ancho = h.ancho_ventana = l[0];
        h.alto = h.alto_ventana = l[1];
        c_error_estandar error;
        ASSERT_TRUE(h.hornea(figura)) << l[0] << " by " << l[1];
        EXPECT_EQ("", error.texto());
        EXPECT_EQ(static_cast<size_t>(l[0]) * l[1] * 4, h.pixeles.size());
        // The box fills the picture's height, centred across its width: the middle of its
        // upper-left quarter is the red square's, of its upper-right quarter empty.
        EXPECT_TRUE(Texel(h, l[0] / 2 - l[1] / 4, 3 * l[1] / 4, 255, 0, 0, 255));
        EXPECT_TRUE(Texel(h, l[0] / 2 + l[1] / 4, 3 * l[1] / 4, 0, 0, 0, 0));
    }
}

//----------------------------------------------------------------------------------------------
// The window and the OpenGL state
//----------------------------------------------------------------------------------------------

TEST_F(Horneado, WindowContentsNeverLeakIntoThePictureAndStayOutsideTheCorner) {
    // An empty model over a green frame: an empty picture. The frame beyond the corner stays.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const unsigned int vacia = glGenLists(1);
    glNewList(vacia, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(h.hornea(vacia));
    for (size_t i = 0; i < h.pixeles.size(); i += 4)
        ASSERT_EQ(0, h.pixeles[i + 3]) << "texel " << i / 4 << " covered by nothing";
    ASSERT_TRUE(h.hornea(figura));
    for (size_t i = 0; i < h.pixeles.size(); i += 4)
        ASSERT_EQ(0, h.pixeles[i + 1]) << "texel " << i / 4 << " has green in it";
    EXPECT_TRUE(Pixel_Cerca(400, 300, 0, 255, 0));
    EXPECT_TRUE(Pixel_Cerca(300, 400, 0, 255, 0));
    glDeleteLists(vacia, 1);
}

// Reads a group of OpenGL state values as floats.
struct t_estado_leido {
    const char* nombre;
    std::vector<float> valores;
};

static std::vector<t_estado_leido> Lee_Estado() {
    struct t_consulta {
        const char* nombre;
        GLenum que;
        int n;
    };
    static const t_consulta consultas[] = {
        {"viewport", GL_VIEWPORT, 4},
        {"projection", GL_PROJECTION_MATRIX, 16},
        {"modelview", GL_MODELVIEW_MATRIX, 16},
        {"matrix mode", GL_MATRIX_MODE, 1},
        {"clear colour", GL_COLOR_CLEAR_VALUE, 4},
        {"current colour", GL_CURRENT_COLOR, 4},
        {"depth func", GL_DEPTH_FUNC, 1},
        {"scissor box", GL_SCISSOR_BOX, 4},
        {"texture binding", GL_TEXTURE_BINDING_2D, 1},
        {"pack alignment", GL_PACK_ALIGNMENT, 1},
        {"unpack alignment", GL_UNPACK_ALIGNMENT, 1},
        {"colour mask", GL_COLOR_WRITEMASK, 4},
        {"depth mask", GL_DEPTH_WRITEMASK, 1},
        {"fog start", GL_FOG_START, 1},
    };
    static const GLenum interruptores[] = {
        GL_FOG,   GL_LIGHTING,   GL_LIGHT0,     GL_DEPTH_TEST, GL_SCISSOR_TEST,
        GL_BLEND, GL_TEXTURE_2D, GL_ALPHA_TEST, GL_CULL_FACE,  GL_COLOR_MATERIAL};
    std::vector<t_estado_leido> r;
    for (const t_consulta& c : consultas) {
        t_estado_leido e{c.nombre, std::vector<float>(c.n)};
        glGetFloatv(c.que, e.valores.data());
        r.push_back(e);
    }
    for (GLenum i : interruptores)
        r.push_back({"enable", {static_cast<float>(glIsEnabled(i)), static_cast<float>(i)}});
    t_estado_leido luz{"light 0 position", std::vector<float>(4)};
    glGetLightfv(GL_LIGHT0, GL_POSITION, luz.valores.data());
    r.push_back(luz);
    return r;
}

TEST_F(Horneado, OpenGLStateFoundIsTheStateLeftWithAndWithoutALight) {
    // Unusual values everywhere the baker has to change something.
    glViewport(10, 20, 300, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3, 3, -2, 2, 1, 9);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30.0f, 1.0f, 2.0f, 3.0f);
    glTranslatef(1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_TEXTURE);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glColor4f(0.5f, 0.6f, 0.7f, 0.8f);
    glDepthFunc(GL_LESS);
    glScissor(5, 6, 7, 8);
    glEnable(GL_FOG);
    glFogf(GL_FOG_START, 3.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glDepthMask(GL_FALSE);
    unsigned int tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    const std::vector<t_estado_leido> antes = Lee_Estado();

    c_luz luz;
    for (c_luz* con_luz : {static_cast<c_luz*>(nullptr), &luz}) {
        h.luz = con_luz;
        ASSERT_TRUE(h.hornea(figura));
        std::vector<t_estado_leido> despues = Lee_Estado();
        ASSERT_EQ(antes.size(), despues.size());
        for (size_t i = 0; i < antes.size(); i++)
            EXPECT_TRUE(Cerca_Vector(antes[i].nombre, antes[i].valores.data(),
                                     despues[i].valores.data(), antes[i].valores.size()))
                << (con_luz ? "with a light" : "without a light");
    }
    glMatrixMode(GL_MODELVIEW);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDeleteTextures(1, &tex);
}

TEST_F(Horneado, LightGivenToTheBakerStaysFixedToTheModel) {
    // A white square in the plane x = 0 facing +x, lit by a light from +x in the model's space,
    // seen from +x: fully lit. Without the light given to the baker, the light keeps the eye-space
    // direction it was sent with (+x of the baking eye is the model's -z) and lights it not at all.
    const float nada[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float blanco[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Solo_Una_Luz(GL_LIGHT0, nada, blanco);
    c_luz luz;
    luz.posicion[0] = 1.0f;
    luz.posicion[1] = luz.posicion[2] = 0.0f;
    luz.ambiente[0] = luz.ambiente[1] = luz.ambiente[2] = 0.0f;
    glDisable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    luz.direccional(GL_LIGHT0);
    const unsigned int cara = glGenLists(1);
    glNewList(cara, GL_COMPILE);
    const float gris[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, gris);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, nada);
    glNormal3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3f(0.0f, -1.0f, 1.0f);
    glVertex3f(0.0f, -1.0f, -1.0f);
    glVertex3f(0.0f, 1.0f, -1.0f);
    glVertex3f(0.0f, 1.0f, 1.0f);
    glEnd();
    glEndList();
    h.direccion[0] = 1.0f;
    h.direccion[2] = 0.0f;
    h.luz = &luz;
    ASSERT_TRUE(h.hornea(cara));
    EXPECT_TRUE(Texel(h, 128, 128, 204, 204, 204, 255));
    h.luz = nullptr;
    ASSERT_TRUE(h.hornea(cara));
    EXPECT_TRUE(Texel(h, 128, 128, 0, 0, 0, 255));
    glDeleteLists(cara, 1);
}

//----------------------------------------------------------------------------------------------
// Albedo and normals
//----------------------------------------------------------------------------------------------

// A unit sphere whose ambient colour differs from its diffuse one, so the albedo shows which of
// the two the baker took; colour material is switched off so that its material is its own.
static unsigned int Lista_Esfera() {
    glDisable(GL_COLOR_MATERIAL);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    const unsigned int lista = glGenLists(1);
    glNewList(lista, GL_COMPILE);
    const float ambiente[4] = {0.2f, 0.4f, 0.8f, 1.0f}, difusa[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambiente);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, difusa);
    gluSphere(q, 1.0, 48, 24);
    glEndList();
    gluDeleteQuadric(q);
    return lista;
}

// The angle in degrees between the normal a texel encodes and the unit vector esperada.
static float Grados_Normal(const unsigned char* texel, const float* esperada) {
    float n[3];
    for (int c = 0; c < 3; c++)
        n[c] = texel[c] / 127.5f - 1.0f;
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float coseno = (n[0] * esperada[0] + n[1] * esperada[1] + n[2] * esperada[2]) / l;
    return std::acos(std::min(1.0f, std::max(-1.0f, coseno))) * 57.29578f;
}

TEST_F(Horneado, SphereBakedObliquelyGivesItsAmbientColourAndNormalsOfThePictureFrame) {
    // Seen from an oblique direction with a light that would shade it: the albedo is flat, and a
    // sphere's normal at picture point (x, y) is (x, y, sqrt(1 - x^2 - y^2)) in the picture's
    // frame whatever the direction, so world-space normals or a turned frame show at once.
    const unsigned int esfera = Lista_Esfera();
    c_luz luz;
    luz.direccional(GL_LIGHT0);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    h.luz = &luz;
    h.con_normales = true;
    h.direccion[0] = 1.0f, h.direccion[1] = 1.0f, h.direccion[2] = 1.0f;
    ASSERT_TRUE(h.hornea(esfera));
    ASSERT_EQ(h.pixeles.size(), h.normales.size());
    struct t_punto {
        float x, y; // in the sphere's radii, from the picture's centre
    };
    const t_punto PUNTOS[] = {{0.0f, 0.0f},   {0.85f, 0.0f}, {-0.85f, 0.0f}, {0.0f, 0.85f},
                              {0.0f, -0.85f}, {0.6f, 0.6f},  {-0.6f, 0.6f},  {0.6f, -0.6f},
                              {-0.6f, -0.6f}, {0.45f, 0.2f}};
    for (const t_punto& p : PUNTOS) {
        const int x = static_cast<int>((p.x / h.medio_ancho + 1.0f) * 0.5f * h.ancho);
        const int y = static_cast<int>((p.y / h.medio_alto + 1.0f) * 0.5f * h.alto);
        const size_t i = (static_cast<size_t>(y) * h.ancho + x) * 4;
        EXPECT_TRUE(Texel(h, x, y, 51, 102, 204, 255, 3))
            << "albedo at (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(255, h.normales[i + 3]) << "normal's coverage at (" << p.x << ", " << p.y << ")";
        const float esperada[3] = {p.x, p.y, std::sqrt(1.0f - p.x * p.x - p.y * p.y)};
        EXPECT_LT(Grados_Normal(&h.normales[i], esperada), 4.0f)
            << "normal at texel (" << x << ", " << y << "), sphere point (" << p.x << ", " << p.y
            << "): found " << int(h.normales[i]) << " " << int(h.normales[i + 1]) << " "
            << int(h.normales[i + 2]);
    }
    // Outside the sphere nothing is covered in either picture.
    const size_t esquina = (static_cast<size_t>(5) * h.ancho + 5) * 4;
    EXPECT_EQ(0, h.pixeles[esquina + 3]);
    EXPECT_EQ(0, h.normales[esquina + 3]);
    glDeleteLists(esfera, 1);
}

TEST_F(Horneado, LitBakeLeavesNoNormalsAndAnAtlasCellGetsBoth) {
    const unsigned int esfera = Lista_Esfera();
    ASSERT_TRUE(h.hornea(esfera));
    EXPECT_TRUE(h.normales.empty());
    // A cell baked with a normal texture fills the same rectangle of both textures.
    unsigned int ids[2];
    glGenTextures(2, ids);
    for (unsigned int id : ids) {
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    t_celda_horneada celda = {&h, esfera, 0.0f, ids[1]};
    const float d[3] = {0.0f, 0.0f, 1.0f}, arriba[3] = {0.0f, 1.0f, 0.0f};
    float medio = 0.0f;
    ASSERT_TRUE(Hornea_Celda(&celda, d, arriba, 64, ids[0], 64, 0, &medio));
    std::vector<unsigned char> leido[2];
    for (int k = 0; k < 2; k++) {
        leido[k].resize(128 * 64 * 4);
        glBindTexture(GL_TEXTURE_2D, ids[k]);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, leido[k].data());
    }
    // The cell's centre: the albedo's blue ambient, the normal straight at the eye.
    const size_t centro = (static_cast<size_t>(32) * 128 + 96) * 4;
    EXPECT_NEAR(204, leido[0][centro + 2], 3);
    EXPECT_NEAR(255, leido[1][centro + 2], 3);
    EXPECT_NEAR(128, leido[1][centro + 0], 4);
    EXPECT_NEAR(128, leido[1][centro + 1], 4);
    glDeleteTextures(2, ids);
    glDeleteLists(esfera, 1);
}
