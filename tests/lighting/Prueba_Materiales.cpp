// Materials: how emission and opacity follow each other, what activa and desactiva leave in
// OpenGL (read back with glGetMaterial* and glGet*, and drawn), and the same through a display
// list compiled before the members change.
#include "Materiales.h"
#include "Pruebas_GL.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

//----------------------------------------------------------------------------------------------
// Helpers
//----------------------------------------------------------------------------------------------

// What OpenGL holds before each test: none of it what a material sends.
static const float PREVIO_COLOR[4] = {0.3f, 0.35f, 0.4f, 0.45f};
static const float PREVIO_BRILLO = 5;

// The colours and shininess that a material with these values leaves in OpenGL.
struct t_esperado {
    float ambiente[4], difusa[4], especular[4], emision[4], brillo;
};

// Whether both faces hold the expected material and the current colour is its diffuse colour.
static ::testing::AssertionResult Material_En_GL(const t_esperado& e) {
    struct {
        GLenum nombre;
        const float* valor;
        int n;
        const char* que;
    } const parametros[] = {
        {GL_AMBIENT, e.ambiente, 4, "ambient"},    {GL_DIFFUSE, e.difusa, 4, "diffuse"},
        {GL_SPECULAR, e.especular, 4, "specular"}, {GL_EMISSION, e.emision, 4, "emission"},
        {GL_SHININESS, &e.brillo, 1, "shininess"},
    };
    for (GLenum cara : {GL_FRONT, GL_BACK})
        for (const auto& p : parametros) {
            float hallado[4] = {-99, -99, -99, -99};
            glGetMaterialfv(cara, p.nombre, hallado);
            ::testing::AssertionResult r = Cerca_Vector(
                std::string(cara == GL_FRONT ? "front " : "back ") + p.que, p.valor, hallado, p.n);
            if (!r) return r;
        }
    float actual[4];
    glGetFloatv(GL_CURRENT_COLOR, actual);
    return Cerca_Vector("current colour", e.difusa, actual, 4);
}

// Source and destination factors of the blend function now in force.
static std::pair<GLint, GLint> Funcion_Mezcla() {
    GLint fuente = 0, destino = 0;
    glGetIntegerv(GL_BLEND_SRC, &fuente);
    glGetIntegerv(GL_BLEND_DST, &destino);
    return {fuente, destino};
}

class Materiales : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        Prepara_GL();
    }

    // Colour-material tracking off (as the demonstration runs), so that every value read back
    // is the one sent; a blend function that is not the material's; blending off.
    static void Prepara_GL() {
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, PREVIO_COLOR);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, PREVIO_COLOR);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, PREVIO_COLOR);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, PREVIO_COLOR);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, PREVIO_BRILLO);
        glColor4fv(PREVIO_COLOR);
        glBlendFunc(GL_ONE, GL_ZERO);
        glDisable(GL_BLEND);
    }
};

// A material with a colour of each kind, translucent or not.
static c_material Material_De_Prueba(bool translucido) {
    c_material m;
    const float ambiente[3] = {0.1f, 0.2f, 0.3f}, difusa[3] = {0.9f, 0.5f, 0.25f};
    for (int i = 0; i < 3; i++) {
        m.ambiente[i] = ambiente[i];
        m.difusa[i] = difusa[i];
        m.especular[i] = 0.4f;
    }
    m.brillo = 64;
    m.emissive(0.2f, 0.1f, 0);
    if (translucido) m.alpha(0.5f);
    return m;
}

// What Material_De_Prueba leaves in OpenGL.
static t_esperado Esperado_De_Prueba(bool translucido) {
    float a = translucido ? 0.5f : 1.0f;
    return {{0.1f, 0.2f, 0.3f, a},
            {0.9f, 0.5f, 0.25f, a},
            {0.4f, 0.4f, 0.4f, a},
            {0.2f, 0.1f, 0, a},
            64};
}

static const t_esperado BLANCO_NUEVO = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 32};

//----------------------------------------------------------------------------------------------
// Emission and opacity
//----------------------------------------------------------------------------------------------

TEST(Material, EmissionAndOpacityFollowEachOther) {
    enum t_operacion { EMISSIVE, ALPHA };
    struct t_paso {
        t_operacion op;
        float r, g = 0, b = 0; // alpha takes r alone
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* nombre;
        std::vector<t_paso> pasos;
        float emision[4];
        float alfa;
        bool transparente;
    } const casos[] = {
        {"new", {}, {0, 0, 0, 0}, 1, false},
        {"emissive(1, 1, 0)", {{EMISSIVE, 1, 1, 0}}, {1, 1, 0, 1}, 1, false},
        {"emissive(1, 0, 0)", {{EMISSIVE, 1, 0, 0}}, {1, 0, 0, 1}, 1, false},
        {"emissive(0, 0, 0) keeps the alpha it had",
         {{EMISSIVE, 1, 0, 0}, {EMISSIVE, 0, 0, 0}},
         {0, 0, 0, 1},
         1,
         false},
        {"alpha(0.3) after emissive(1, 0, 0)",
         {{EMISSIVE, 1, 0, 0}, {ALPHA, 0.3f}},
         {1, 0, 0, 0.3f},
         0.3f,
         true},
        {"alpha(0.3) before emissive(1, 0, 0)",
         {{ALPHA, 0.3f}, {EMISSIVE, 1, 0, 0}},
         {1, 0, 0, 0.3f},
         0.3f,
         true},
        {"alpha(0.5) leaves a black emission's alpha", {{ALPHA, 0.5f}}, {0, 0, 0, 0}, 0.5f, true},
        {"colours that add up to 0 count as black",
         {{EMISSIVE, 0.5f, -0.5f, 0}, {ALPHA, 0.3f}},
         {0.5f, -0.5f, 0, 0},
         0.3f,
         true},
        {"alpha(0.5) then alpha(1.0) is opaque again",
         {{ALPHA, 0.5f}, {ALPHA, 1.0f}},
         {0, 0, 0, 0},
         1,
         false},
        {"alpha(1.5) is opaque", {{ALPHA, 1.5f}}, {0, 0, 0, 0}, 1.5f, false},
        {"alpha(NaN) is opaque", {{EMISSIVE, 0, 1, 0}, {ALPHA, nan}}, {0, 1, 0, nan}, nan, false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        c_material m;
        for (const t_paso& p : k.pasos) {
            if (p.op == EMISSIVE)
                m.emissive(p.r, p.g, p.b);
            else
                m.alpha(p.r);
        }
        EXPECT_TRUE(Cerca_Vector("emission", k.emision, m.emision, 4));
        EXPECT_TRUE(Cerca_Vector("alfa", &k.alfa, &m.alfa, 1, 0));
        EXPECT_EQ(k.transparente, m.transparente);
        const float alfas[3] = {k.alfa, k.alfa, k.alfa};
        const float halladas[3] = {m.ambiente[3], m.difusa[3], m.especular[3]};
        EXPECT_TRUE(Cerca_Vector("alpha of ambient, diffuse, specular", alfas, halladas, 3));
    }
}

//----------------------------------------------------------------------------------------------
// Activation
//----------------------------------------------------------------------------------------------

TEST_F(Materiales, NewMaterialLoadsOpaqueWhiteAndLeavesBlendingAlone) {
    c_material m;
    m.activa();
    EXPECT_TRUE(Material_En_GL(BLANCO_NUEVO));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(std::make_pair(GL_ONE, GL_ZERO), Funcion_Mezcla());
}

TEST_F(Materiales, BlendingFollowsTranslucencyOnly) {
    // What blending is after activa and after desactiva, from each starting state.
    struct {
        const char* nombre;
        bool translucido, vuelta_a_opaco, mezcla_antes;
        bool mezcla_activa, mezcla_desactiva;
    } const casos[] = {
        {"translucent, blending off", true, false, false, true, false},
        {"translucent, blending on", true, false, true, true, false},
        {"opaque, blending off", false, false, false, false, false},
        {"opaque, blending switched on by someone else", false, false, true, true, true},
        {"alpha(0.5) then alpha(1.0), blending on", true, true, true, true, true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        Prepara_GL();
        c_material m = Material_De_Prueba(k.translucido);
        if (k.vuelta_a_opaco) m.alpha(1.0f);
        bool translucido = k.translucido && !k.vuelta_a_opaco;
        if (k.mezcla_antes) glEnable(GL_BLEND);

        m.activa();
        EXPECT_TRUE(Material_En_GL(Esperado_De_Prueba(translucido)));
        EXPECT_EQ(k.mezcla_activa, glIsEnabled(GL_BLEND) == GL_TRUE) << "after activa";
        const std::pair<GLint, GLint> funcion =
            translucido ? std::make_pair(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)
                        : std::make_pair(GL_ONE, GL_ZERO);
        EXPECT_EQ(funcion, Funcion_Mezcla());

        // desactiva undoes blending at most: the colours stay in force.
        m.desactiva();
        EXPECT_EQ(k.mezcla_desactiva, glIsEnabled(GL_BLEND) == GL_TRUE) << "after desactiva";
        EXPECT_TRUE(Material_En_GL(Esperado_De_Prueba(translucido)));
        EXPECT_EQ(funcion, Funcion_Mezcla());
    }
}

TEST_F(Materiales, OpaqueDesactivaChangesNothing) {
    // A state that is nobody's default, which desactiva must leave exactly as it finds it.
    c_material m = Material_De_Prueba(false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
    m.desactiva();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(std::make_pair(GL_DST_COLOR, GL_SRC_COLOR), Funcion_Mezcla());
    const t_esperado previo = {{0.3f, 0.35f, 0.4f, 0.45f},
                               {0.3f, 0.35f, 0.4f, 0.45f},
                               {0.3f, 0.35f, 0.4f, 0.45f},
                               {0.3f, 0.35f, 0.4f, 0.45f},
                               PREVIO_BRILLO};
    EXPECT_TRUE(Material_En_GL(previo));
}

TEST_F(Materiales, TranslucentMaterialShowsWhatIsBehindIt) {
    // Lighting off: the quad takes the current colour, the material's diffuse red.
    Ventana()->empieza();
    glDisable(GL_CULL_FACE);
    c_material m;
    m.difusa[1] = m.difusa[2] = 0;
    m.alpha(0.5f);
    m.activa();
    Cuadrado_XY(1);
    // Half red over the clear grey 0.7.
    EXPECT_TRUE(Pixel_Cerca(320, 240, 217, 89, 89, 3));

    m.desactiva();
    Cuadrado_XY(1);
    // Blending off: the same colour now covers what is behind it.
    EXPECT_TRUE(Pixel_Cerca(320, 240, 255, 0, 0, 3));
}

TEST_F(Materiales, UnderColourMaterialTheDiffuseColourIsTheAmbientInUse) {
    // A light with an ambient part only: a quad shows its ambient colour in use.
    const float negro[4] = {0, 0, 0, 1}, blanco[4] = {1, 1, 1, 1};
    Solo_Una_Luz(GL_LIGHT1, blanco, negro);

    struct {
        bool color_material;
        int r, g, b;
    } const casos[] = {{false, 255, 0, 0}, {true, 0, 255, 0}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.color_material ? "colour material on" : "colour material off");
        if (k.color_material) glEnable(GL_COLOR_MATERIAL);
        Ventana()->empieza();
        glDisable(GL_CULL_FACE);
        c_material m;
        m.ambiente[1] = m.ambiente[2] = 0;
        m.difusa[0] = m.difusa[2] = 0;
        m.activa();
        Cuadrado_XY(1);
        EXPECT_TRUE(Pixel_Cerca(320, 240, k.r, k.g, k.b, 3));
    }
}

//----------------------------------------------------------------------------------------------
// Display lists
//----------------------------------------------------------------------------------------------

TEST_F(Materiales, DisplayListKeepsTheMaterialAsCompiled) {
    struct {
        const char* nombre;
        bool translucido;
    } const casos[] = {{"compiled translucent", true}, {"compiled opaque", false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nombre);
        Prepara_GL();
        c_material m = Material_De_Prueba(k.translucido);
        GLuint activa = glGenLists(2), desactiva = activa + 1;
        glNewList(activa, GL_COMPILE);
        m.activa();
        glEndList();
        glNewList(desactiva, GL_COMPILE);
        m.desactiva();
        glEndList();

        // Every member changes afterwards, translucency included.
        m.difusa[0] = m.ambiente[0] = m.especular[0] = 0.75f;
        m.brillo = 100;
        m.emissive(0, 0, 1);
        m.alpha(k.translucido ? 1.0f : 0.25f);

        glCallList(activa);
        EXPECT_TRUE(Material_En_GL(Esperado_De_Prueba(k.translucido)));
        EXPECT_EQ(k.translucido, glIsEnabled(GL_BLEND) == GL_TRUE) << "after the activa list";

        glEnable(GL_BLEND);
        glCallList(desactiva);
        EXPECT_EQ(!k.translucido, glIsEnabled(GL_BLEND) == GL_TRUE) << "after the desactiva list";
        glDeleteLists(activa, 2);
    }
}
