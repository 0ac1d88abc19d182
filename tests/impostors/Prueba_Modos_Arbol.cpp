// The ways of drawing a tree: what each shows from the front, from the side and from above, which
// picture it draws last, how many squares it sends, how each answers the light when drawn relit
// and draws as before without it, and the places of a field's trees.
#include "Error_Estandar.h"
#include "Modos_Arbol.h"
#include "Pruebas_GL.h"
#include "Reiluminado.h"
#include "Texturas_2D.h"

#include <GL/gl.h>

#include <cstring>
#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// Fixture
//----------------------------------------------------------------------------------------------

// The probes' viewport: 200 pixels a side over 4 units, so 50 pixels a unit, the origin at 100.
static const int LADO_VISTA = 200;
static const float MEDIA_VISTA = 2.0f;

// A point far along +x, for the ways that face a point.
static float PUNTO[3] = {10.0f, 0.0f, 0.0f};

// What a probe finds: the background, the side picture or the top picture.
enum { FONDO, LADO, ARRIBA };

// The three views, as rotations of the scene under a camera looking down -z: the front, the
// right side (+x towards the viewer) and above (+y towards the viewer).
enum { FRENTE, DERECHA, ENCIMA, VISTAS };
static const char* const NOMBRES_VISTA[VISTAS] = {"front", "right", "above"};
static const float GIROS[VISTAS][4] = {{0, 0, 1, 0}, {-90, 0, 1, 0}, {90, 1, 0, 0}};

class Modos_Arbol : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glViewport(0, 0, LADO_VISTA, LADO_VISTA);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-MEDIA_VISTA, MEDIA_VISTA, -MEDIA_VISTA, MEDIA_VISTA, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        lado = new c_textura_2D;
        arriba = new c_textura_2D;
        normales = new c_textura_2D;
        Color_Liso(*lado, 255, 0, 0);
        Color_Liso(*arriba, 0, 0, 255);
        // Every texel's normal straight out of the picture's front, 0.5 + 0.5 (0, 0, 1).
        Color_Liso(*normales, 128, 128, 255);
        cuadrado = glGenLists(1);
        glNewList(cuadrado, GL_COMPILE);
        glBegin(GL_QUADS);
        Esquinas_Cuadrado();
        glEnd();
        glEndList();
        dibujo.cuadrado = cuadrado;
        dibujo.lado = lado;
        dibujo.arriba = arriba;
        dibujo.punto = PUNTO;
    }
    void TearDown() override {
        glDeleteLists(cuadrado, 1);
        delete normales;
        delete arriba;
        delete lado;
        glLoadIdentity();
    }

    // A 2 by 2 opaque picture of one colour.
    static void Color_Liso(c_textura_2D& t, unsigned char r, unsigned char g, unsigned char b) {
        const unsigned char texeles[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        glBindTexture(GL_TEXTURE_2D, t.id_textura);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texeles);
    }

    // Clears the frame and draws one tree at the origin in way modo, seen from vista.
    void Dibuja(int modo, int vista) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glRotatef(GIROS[vista][0], GIROS[vista][1], GIROS[vista][2], GIROS[vista][3]);
        glPushMatrix();
        Dibuja_Modo(modo, dibujo);
        glPopMatrix();
    }

    // Whether the pixel at eye-space (x, y) shows what is expected.
    static ::testing::AssertionResult Muestra(float x, float y, int que) {
        const int px = static_cast<int>(LADO_VISTA / 2 + x * LADO_VISTA / (2 * MEDIA_VISTA));
        const int py = static_cast<int>(LADO_VISTA / 2 + y * LADO_VISTA / (2 * MEDIA_VISTA));
        static const int COLORES[3][3] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}};
        return Pixel_Cerca(px, py, COLORES[que][0], COLORES[que][1], COLORES[que][2]);
    }

    c_textura_2D* lado = nullptr;
    c_textura_2D* arriba = nullptr;
    c_textura_2D* normales = nullptr;
    unsigned int cuadrado = 0;
    t_dibujo_arbol dibujo;
};

// What each way shows at eye-space (0.5, 0.5) from the three views (front, right, above), as
// EachWayShowsItsPicturesFromTheThreeViews probes it.
static const int MUESTRA_MODO[NUMERO_MODOS][VISTAS] = {
    {LADO, FONDO, FONDO}, // C0
    {LADO, LADO, FONDO},  // C1
    {LADO, LADO, ARRIBA}, // C2
    {LADO, LADO, LADO},   // C3
    {LADO, LADO, FONDO},  // C4
    {LADO, LADO, ARRIBA}, // C5
    {FONDO, LADO, FONDO}, // C6
    {FONDO, LADO, FONDO}, // C7
};

//----------------------------------------------------------------------------------------------
// Tests
//----------------------------------------------------------------------------------------------

// Each way in the three views, probed at eye-space (0.5, 0.5), off the lines where a square
// seen edge-on lies, and at (1.5, 1.5), outside every square. From the front the squares fixed in
// the tree or facing the viewer show the side picture and those facing the point at +x are edge
// on; from the right the fixed XY square is edge-on and the rest face the viewer; from above only
// the screen-aligned square and the top views show, the fixed and upright squares being edge-on.
TEST_F(Modos_Arbol, EachWayShowsItsPicturesFromTheThreeViews) {
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        for (int vista = 0; vista < VISTAS; vista++) {
            SCOPED_TRACE(std::string(LEYENDAS_MODO[modo]) + ", " + NOMBRES_VISTA[vista]);
            Dibuja(modo, vista);
            EXPECT_TRUE(Muestra(0.5f, 0.5f, MUESTRA_MODO[modo][vista]));
            EXPECT_TRUE(Muestra(1.5f, 1.5f, FONDO));
            // The way leaves texturing off for whatever the caller draws next.
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        }
    }
}

// A number outside the table draws the last way, as the demonstration always did: from the
// front, edge-on towards the point like C7, where C3 (say) would show its picture.
TEST_F(Modos_Arbol, NumbersOutsideTheTableDrawTheLastWay) {
    for (int modo : {-1, NUMERO_MODOS, 100}) {
        SCOPED_TRACE("number " + std::to_string(modo));
        Dibuja(modo, FRENTE);
        EXPECT_TRUE(Muestra(0.5f, 0.5f, FONDO));
        Dibuja(modo, DERECHA);
        EXPECT_TRUE(Muestra(0.5f, 0.5f, LADO));
    }
}

// The table's figures are what the drawing does: the squares sent (counted in feedback mode from
// a slanted view where none is edge-on, a square arriving as one polygon or as two triangles of
// the same area) and the picture bound last, the top view exactly for the ways that draw it.
TEST_F(Modos_Arbol, TableCountsTheSquaresAndTopViewsEachWayDraws) {
    std::vector<float> retorno(4096);
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        SCOPED_TRACE(LEYENDAS_MODO[modo]);
        glLoadIdentity();
        glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(-30.0f, 0.0f, 1.0f, 0.0f);
        glFeedbackBuffer(static_cast<GLsizei>(retorno.size()), GL_2D, retorno.data());
        glRenderMode(GL_FEEDBACK);
        glPushMatrix();
        Dibuja_Modo(modo, dibujo);
        glPopMatrix();
        const int valores = glRenderMode(GL_RENDER);
        ASSERT_GT(valores, 0);
        // Squares by their vertices: 4 for a square sent as one polygon, 6 for two triangles.
        int poligonos = 0, vertices = 0;
        for (int i = 0; i < valores;) {
            ASSERT_EQ(GL_POLYGON_TOKEN, static_cast<int>(retorno[i])) << "at value " << i;
            const int n = static_cast<int>(retorno[i + 1]);
            poligonos++;
            vertices += n;
            i += 2 + 2 * n;
        }
        const int por_cuadrado = vertices / poligonos == 4 ? 4 : 6;
        EXPECT_EQ(MODOS_ARBOL[modo].cuadrados * por_cuadrado, vertices);

        GLint ultima = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &ultima);
        const c_textura_2D* esperada = MODOS_ARBOL[modo].con_arriba ? arriba : lado;
        EXPECT_EQ(static_cast<GLint>(esperada->id_textura), ultima);
    }
}

// Drawn relit, every square of every way is lit by the light sent in its own frame: pictures
// whose normals all point out of their front, lit from the eye, show the albedo in full (a square
// seen from behind too: the picture then shows the far side, facing the eye), and lit from the
// eye's right, across every square the eye sees face on, the ambient part alone. Probed where
// each view shows a picture.
TEST_F(Modos_Arbol, RelitWaysAnswerTheLightInEverySquaresFrame) {
    struct t_caso {
        const char* luz;
        float direccion[3]; // towards the light, eye coordinates
        float brillo;       // ambient 0.2 plus the diffuse 0.8 times the cosine
    };
    const t_caso casos[] = {{"from the eye", {0, 0, 1}, 1.0f}, {"across", {1, 0, 0}, 0.2f}};
    c_reiluminado reiluminado;
    ASSERT_TRUE(reiluminado.disponible) << "Mesa has the DOT3 combiner";
    dibujo.lado_normales = dibujo.arriba_normales = normales;
    dibujo.reiluminado = &reiluminado;
    const float ambiente[4] = {0.2f, 0.2f, 0.2f, 1.0f}, difusa[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    for (const t_caso& c : casos) {
        Solo_Una_Luz(GL_LIGHT0, ambiente, difusa);
        glDisable(GL_LIGHTING); // the relit drawing does not use it
        glLoadIdentity();
        const float posicion[4] = {c.direccion[0], c.direccion[1], c.direccion[2], 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, posicion);
        for (int modo = 0; modo < NUMERO_MODOS; modo++) {
            for (int vista = 0; vista < VISTAS; vista++) {
                const int que = MUESTRA_MODO[modo][vista];
                if (que == FONDO) continue;
                SCOPED_TRACE(std::string(LEYENDAS_MODO[modo]) + ", " + NOMBRES_VISTA[vista] +
                             ", light " + c.luz);
                Dibuja(modo, vista);
                const int nivel = static_cast<int>(255.0f * c.brillo + 0.5f);
                const int px = LADO_VISTA / 2 + LADO_VISTA / 8, py = px;
                EXPECT_TRUE(
                    Pixel_Cerca(px, py, que == LADO ? nivel : 0, 0, que == ARRIBA ? nivel : 0));
                EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            }
        }
    }
}

// A relit way given no normals for one of its pictures draws that picture as without the relit
// drawing, the other one relit, and says once on standard error what is missing: C2 with the
// side's normals alone, from above (the top picture as it is) and from the front (the side lit
// from the eye's right, its ambient part alone).
TEST_F(Modos_Arbol, ARelitPictureWithoutNormalsIsDrawnAsItIsAndSaysSo) {
    c_reiluminado reiluminado;
    const float ambiente[4] = {0.2f, 0.2f, 0.2f, 1.0f}, difusa[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    Solo_Una_Luz(GL_LIGHT0, ambiente, difusa);
    glDisable(GL_LIGHTING);
    glLoadIdentity();
    const float derecha[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, derecha);
    dibujo.lado_normales = normales;
    dibujo.reiluminado = &reiluminado;
    c_error_estandar error;
    Dibuja(2, ENCIMA);
    EXPECT_TRUE(Muestra(0.5f, 0.5f, ARRIBA));
    Dibuja(2, FRENTE);
    EXPECT_TRUE(
        Pixel_Cerca(LADO_VISTA / 2 + LADO_VISTA / 8, LADO_VISTA / 2 + LADO_VISTA / 8, 51, 0, 0));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    const std::string dicho = error.texto();
    EXPECT_NE(std::string::npos, dicho.find("sin la imagen de normales")) << dicho;
}

// The ways drawn without the relit drawing, before and after drawing relit and with normal
// pictures given but no c_reiluminado, read back the same to the last bit: the relit drawing
// leaves no state behind that changes them, and a caller that does not ask for it draws as ever.
TEST_F(Modos_Arbol, WithoutTheRelitDrawingEveryWayDrawsAsBefore) {
    c_reiluminado reiluminado;
    const float ambiente[4] = {0.2f, 0.2f, 0.2f, 1.0f}, difusa[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    Solo_Una_Luz(GL_LIGHT0, ambiente, difusa);
    // Lit squares, as the demonstration draws them: its material and the light count.
    glNewList(cuadrado, GL_COMPILE);
    const float material[4] = {0.9f, 0.6f, 0.3f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
    glBegin(GL_QUADS);
    Esquinas_Cuadrado();
    glEnd();
    glEndList();
    struct t_caso {
        const char* que;
        bool normales, reiluminado_antes;
    };
    const t_caso casos[] = {{"normal pictures given, no relit drawing", true, false},
                            {"after a relit drawing", false, true}};
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        for (int vista = 0; vista < VISTAS; vista++) {
            dibujo.lado_normales = dibujo.arriba_normales = nullptr;
            dibujo.reiluminado = nullptr;
            Dibuja(modo, vista);
            const std::vector<unsigned char> antes = Lee_Rectangulo(LADO_VISTA, LADO_VISTA);
            for (const t_caso& c : casos) {
                SCOPED_TRACE(std::string(LEYENDAS_MODO[modo]) + ", " + NOMBRES_VISTA[vista] + ", " +
                             c.que);
                if (c.reiluminado_antes) {
                    dibujo.lado_normales = dibujo.arriba_normales = normales;
                    dibujo.reiluminado = &reiluminado;
                    Dibuja(modo, vista);
                    dibujo.reiluminado = nullptr;
                }
                dibujo.lado_normales = dibujo.arriba_normales = c.normales ? normales : nullptr;
                Dibuja(modo, vista);
                const std::vector<unsigned char> despues = Lee_Rectangulo(LADO_VISTA, LADO_VISTA);
                size_t distintos = 0, primero = 0;
                for (size_t i = 0; i < antes.size(); i++)
                    if (antes[i] != despues[i] && distintos++ == 0) primero = i / 4;
                EXPECT_EQ(0u, distintos) << "first at pixel (" << primero % LADO_VISTA << ", "
                                         << primero / LADO_VISTA << ")";
            }
        }
    }
}

// Captions name the ways in order, their first word the short name C0 to C7; the list of
// captions and the table's rows give the same text, and every way has a description.
TEST(Tabla_Modos_Arbol, CaptionsBeginWithTheShortNameInOrder) {
    for (int modo = 0; modo < NUMERO_MODOS; modo++) {
        const std::string nombre = "C" + std::to_string(modo) + " ";
        EXPECT_EQ(0, strncmp(LEYENDAS_MODO[modo], nombre.c_str(), nombre.size()))
            << LEYENDAS_MODO[modo];
        EXPECT_STREQ(LEYENDAS_MODO[modo], MODOS_ARBOL[modo].leyenda);
        EXPECT_GT(strlen(MODOS_ARBOL[modo].descripcion), 0u) << nombre;
    }
}

// The field's places: centred on the origin, two units apart, x by column (k / lado) and z by
// row (k % lado); one tree stands at the origin.
TEST(Campo_Arboles, PlacesAreTwoUnitsApartCentredOnTheOrigin) {
    float x, z;
    Posicion_En_Campo(1, 0, x, z);
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0.0f, z);
    const float lado_3[9][2] = {{-2, -2}, {-2, 0}, {-2, 2}, {0, -2}, {0, 0},
                                {0, 2},   {2, -2}, {2, 0},  {2, 2}};
    for (int k = 0; k < 9; k++) {
        Posicion_En_Campo(3, k, x, z);
        EXPECT_EQ(lado_3[k][0], x) << "tree " << k;
        EXPECT_EQ(lado_3[k][1], z) << "tree " << k;
    }
    Posicion_En_Campo(4, 5, x, z);
    EXPECT_EQ(-1.0f, x);
    EXPECT_EQ(-1.0f, z);
}
