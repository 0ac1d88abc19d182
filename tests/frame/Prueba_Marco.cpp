// The frame controller: capability record, frame wait, default 3D state, frame begin (with a
// background or without) and end.
#include "Pruebas_GL.h"

#include <SDL/SDL_opengl.h>
#include <vector>

class Marco : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = Ventana();
        Restablece_Estado();
    }
    c_sdl_con_opengl* sdl = nullptr;
};

//----------------------------------------------------------------------------------------------
// Capability record
//----------------------------------------------------------------------------------------------

struct t_caso_extensiones {
    const char* extensiones;
    bool cube_map, multitexture, env_combine, env_dot3;
};

TEST_F(Marco, ExtensionFlagsMatchWholeTokensOnly) {
    const t_caso_extensiones casos[] = {
        {"GL_EXT_foo GL_ARB_multitexture GL_EXT_bar", false, true, false, false},
        {"GL_ARB_texture_cube_map GL_ARB_multitexture GL_ARB_texture_env_combine "
         "GL_ARB_texture_env_dot3",
         true, true, true, true},
        {"GL_ARB_multitexture_extra GL_ARB_texture_cube_ma", false, false, false, false},
        {"GL_EXT_texture_cube_map GL_NV_texture_env_combine4 GL_EXT_texture_env_dot3", false,
         false, false, false},
        {"gl_arb_multitexture", false, false, false, false},
        {"", false, false, false, false},
        {"     ", false, false, false, false},
        {"  GL_ARB_texture_env_dot3   GL_ARB_texture_env_dot3 ", false, false, false, true},
        {"GL_ARB_multitexture\tGL_ARB_texture_cube_map", false, false, false, false},
        {nullptr, false, false, false, false},
    };
    for (const t_caso_extensiones& c : casos) {
        sdl->ext_cube_map = sdl->ext_multitexture = sdl->ext_env_combine = sdl->ext_env_dot3 =
            false;
        sdl->compatible(c.extensiones);
        SCOPED_TRACE(c.extensiones ? c.extensiones : "(no extension string)");
        EXPECT_EQ(c.cube_map, sdl->ext_cube_map);
        EXPECT_EQ(c.multitexture, sdl->ext_multitexture);
        EXPECT_EQ(c.env_combine, sdl->ext_env_combine);
        EXPECT_EQ(c.env_dot3, sdl->ext_env_dot3);
    }
}

TEST_F(Marco, CapabilityCheckLeavesTheDriverStringUntouched) {
    const char* antes = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(nullptr, antes);
    std::string copia = antes;
    sdl->compatible();
    EXPECT_EQ(copia, reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
    // Mesa's software renderer offers cube maps and several texture units.
    EXPECT_TRUE(sdl->ext_cube_map);
    EXPECT_GT(sdl->tam_max_cube_map, 0);
    EXPECT_GT(sdl->unidades_textura, 0);
}

//----------------------------------------------------------------------------------------------
// Frame wait, with given clock readings
//----------------------------------------------------------------------------------------------

// A clock that returns prepared readings, and a sleep that records instead of sleeping.
static std::vector<Uint32> lecturas;
static size_t siguiente_lectura;
static std::vector<Uint32> siestas;

static Uint32 Reloj_Falso() {
    return siguiente_lectura < lecturas.size() ? lecturas[siguiente_lectura++] : lecturas.back();
}
static void Duerme_Falso(Uint32 ms) { siestas.push_back(ms); }

struct t_caso_espera {
    const char* nombre;
    Uint32 t_siguiente;
    std::vector<Uint32> lecturas;
    Uint32 espera, duerme, siguiente;
    bool durmio;
};

TEST(EsperaFrame, SleepsToTheDueTickOrRestartsTheSchedule) {
    const Uint32 T = 100000;
    const t_caso_espera casos[] = {
        {"15 ms left", T, {T - 15}, 15, 15, T + 40, true},
        {"exactly due", T, {T, T + 1}, 0, 0, T + 1 + 40, false},
        {"5 ms late", T, {T + 5, T + 6}, static_cast<Uint32>(-5), 0, T + 6 + 40, false},
        {"remainder equal to the period", T, {T - 40, T - 40}, 40, 0, T - 40 + 40, false},
        {"1 ms left", T, {T - 1}, 1, 1, T + 40, true},
        {"due across the clock's wrap", 10, {0xFFFFFFF0u, 0xFFFFFFF0u}, 26, 26, 10 + 40, true},
        {"300 ms late after a toggle", T, {T + 300, T + 301}, static_cast<Uint32>(-300), 0,
         T + 301 + 40, false},
    };
    for (const t_caso_espera& c : casos) {
        SCOPED_TRACE(c.nombre);
        lecturas = c.lecturas;
        siguiente_lectura = 0;
        siestas.clear();
        Uint32 siguiente = c.t_siguiente, espera = 12345;
        Espera_Frame(siguiente, espera, 40, Reloj_Falso, Duerme_Falso);
        EXPECT_EQ(c.espera, espera);
        EXPECT_EQ(c.siguiente, siguiente);
        if (c.durmio) {
            ASSERT_EQ(1u, siestas.size());
            EXPECT_EQ(c.duerme, siestas[0]);
        } else {
            EXPECT_TRUE(siestas.empty());
        }
    }
}

TEST_F(Marco, RealFrameWaitKeepsTheSchedule) {
    // The pacing with the real clock and sleep, timed on purpose. What holds on a loaded machine
    // is checked: the wait never ends before the due tick, and the next frame is due at least a
    // period after this one. The exact figures (remainder, one period later) are checked when
    // the machine let the test reach the wait in time; a late arrival restarts the schedule, as
    // the given readings above show. The pacing's figures are the benchmarks' (bench_ritmo).
    sdl->t_siguiente = SDL_GetTicks() + 25;
    Uint32 debido = sdl->t_siguiente;
    sdl->espera_frame();
    EXPECT_GE(SDL_GetTicks() + 1, debido) << "the wait ended before the due tick";
    EXPECT_GE(sdl->t_siguiente, debido + 40);
    if (sdl->t_espera > 0 && sdl->t_espera < 40) {
        EXPECT_EQ(debido + 40, sdl->t_siguiente) << "in time, the schedule moves one period on";
    } else {
        // Late: the schedule starts again one period from the moment the wait found it late.
        EXPECT_LE(sdl->t_siguiente, SDL_GetTicks() + 40);
    }
}

//----------------------------------------------------------------------------------------------
// Default 3D state
//----------------------------------------------------------------------------------------------

TEST_F(Marco, DefaultStateIsTheFrameControllersOwn) {
    struct {
        GLenum capacidad;
        bool activa;
    } const enables[] = {
        {GL_DEPTH_TEST, true},  {GL_CULL_FACE, true}, {GL_COLOR_MATERIAL, true},
        {GL_FOG, false},        {GL_LIGHTING, false}, {GL_LIGHT0, false},
        {GL_LIGHT1, false},     {GL_LIGHT2, false},   {GL_BLEND, false},
        {GL_ALPHA_TEST, false},
    };
    for (const auto& e : enables)
        EXPECT_EQ(e.activa, glIsEnabled(e.capacidad) == GL_TRUE) << "capability 0x" << std::hex
                                                                  << e.capacidad;

    GLfloat f[4];
    GLint i[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, f);
    EXPECT_TRUE(Cerca("clear red", 0.7f, f[0]) && Cerca("clear alpha", 0.0f, f[3]));
    glGetIntegerv(GL_DEPTH_FUNC, i);
    EXPECT_EQ(GL_LEQUAL, i[0]);
    glGetIntegerv(GL_FOG_MODE, i);
    EXPECT_EQ(GL_LINEAR, i[0]);
    glGetFloatv(GL_FOG_START, f);
    EXPECT_TRUE(Cerca("fog start", 20.0f, f[0]));
    glGetFloatv(GL_FOG_END, f);
    EXPECT_TRUE(Cerca("fog end", 60.0f, f[0]));
    glGetFloatv(GL_FOG_COLOR, f);
    EXPECT_TRUE(Cerca("fog grey", 0.7f, f[1]) && Cerca("fog alpha", 0.0f, f[3]));
    glGetIntegerv(GL_ALPHA_TEST_FUNC, i);
    EXPECT_EQ(GL_GREATER, i[0]);
    glGetIntegerv(GL_BLEND_SRC, i);
    EXPECT_EQ(GL_SRC_ALPHA, i[0]);
    glGetIntegerv(GL_VIEWPORT, i);
    EXPECT_EQ(640, i[2]);
    EXPECT_EQ(480, i[3]);
    glGetIntegerv(GL_MATRIX_MODE, i);
    EXPECT_EQ(GL_MODELVIEW, i[0]);

    // The projection is GLU's with far = -1000: column 2 holds (far + near) / (near - far).
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    EXPECT_TRUE(Cerca("P[10]", (-1000.0f + 0.5f) / (0.5f + 1000.0f), p[10], 1e-6f));
    EXPECT_TRUE(Cerca("P[0] (aspect 4/3)", p[5] / (4.0f / 3.0f), p[0], 1e-6f));
}

TEST_F(Marco, NothingIsClippedAtADistance) {
    // A quad 5000 units away still draws, and its depth stays below the cleared 1.0.
    sdl->empieza();
    glDisable(GL_CULL_FACE);
    glColor3ub(0, 0, 255);
    const float d = 5000.0f, a = 100.0f;
    glBegin(GL_QUADS);
    glVertex3f(-a, -a, -d);
    glVertex3f(a, -a, -d);
    glVertex3f(a, a, -d);
    glVertex3f(-a, a, -d);
    glEnd();
    EXPECT_TRUE(Pixel_Cerca(320, 240, 0, 0, 255));
    float z = 1.0f;
    glReadPixels(320, 240, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
    EXPECT_LT(z, 1.0f);
}

//----------------------------------------------------------------------------------------------
// Frame begin and end
//----------------------------------------------------------------------------------------------

// Draws a unit quad in the XY plane at the origin, in the given colour.
static void Cuadrado(int r, int g, int b) {
    glColor3ub(r, g, b);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, 0.0f);
    glVertex3f(0.5f, -0.5f, 0.0f);
    glVertex3f(0.5f, 0.5f, 0.0f);
    glVertex3f(-0.5f, 0.5f, 0.0f);
    glEnd();
}

TEST_F(Marco, BeginClearsAndAppliesCameraThenRotations) {
    // Start from a dirty frame: the clear must remove it.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    sdl->configuracion_3D();
    sdl->empieza();
    EXPECT_TRUE(Pixel_Cerca(5, 5, 179, 179, 179));
    glDisable(GL_CULL_FACE);
    Cuadrado(0, 255, 0);
    EXPECT_TRUE(Pixel_Cerca(320, 240, 0, 255, 0));

    // Turned 90 degrees about Y, the quad is seen edge-on and leaves the centre grey.
    sdl->rotacion[1] = 90.0f;
    sdl->empieza();
    Cuadrado(0, 255, 0);
    EXPECT_TRUE(Pixel_Cerca(300, 240, 179, 179, 179));

    // X before Y: turned 90 about X and then 90 about Y, a quad lying in the XZ plane faces the
    // camera (Y first would leave it edge-on).
    sdl->rotacion[0] = 90.0f;
    sdl->empieza();
    glColor3ub(0, 0, 255);
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, 0.0f, -0.5f);
    glVertex3f(0.5f, 0.0f, -0.5f);
    glVertex3f(0.5f, 0.0f, 0.5f);
    glVertex3f(-0.5f, 0.0f, 0.5f);
    glEnd();
    EXPECT_TRUE(Pixel_Cerca(320, 240, 0, 0, 255));
}

// What a frame's background saw of the frame controller: its calls and the model-view it drew
// under.
struct t_fondo_visto {
    int llamadas = 0;
    GLfloat modelo_vista[16] = {};
};

// A background that draws nothing and keeps what it saw in its data.
static void Fondo_Que_Mira(void* datos) {
    t_fondo_visto* visto = static_cast<t_fondo_visto*>(datos);
    visto->llamadas++;
    glGetFloatv(GL_MODELVIEW_MATRIX, visto->modelo_vista);
}

// Whether two model-view matrices agree element by element.
static ::testing::AssertionResult Misma_Matriz(const GLfloat* esperada, const GLfloat* hallada) {
    for (int i = 0; i < 16; i++) {
        ::testing::AssertionResult r = Cerca("model-view element", esperada[i], hallada[i]);
        if (!r) return r << " (index " << i << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Marco, BeginWithABackgroundDrawsItUnderTheCameraAloneAndClearsOnlyDepth) {
    // A red frame, with a depth that would hide everything if it were not cleared.
    sdl->configuracion_3D();
    glClearColor(1, 0, 0, 1);
    glClearDepth(0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    sdl->posicion_camara[0] = 1.0f;
    sdl->rotacion[0] = 30.0f;
    sdl->rotacion[1] = 90.0f;
    t_fondo_visto visto;
    sdl->empieza(Fondo_Que_Mira, &visto);
    EXPECT_EQ(1, visto.llamadas);
    EXPECT_TRUE(Pixel_Cerca(5, 5, 255, 0, 0)) << "colours the background leaves undrawn";
    float z = 0.0f;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
    EXPECT_TRUE(Cerca("depth", 1.0f, z));

    // What follows is drawn as after an ordinary frame begin, rotations included; the background
    // was drawn under the same camera without them.
    GLfloat tras_fondo[16], ordinaria[16], sin_giro[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, tras_fondo);
    sdl->empieza();
    glGetFloatv(GL_MODELVIEW_MATRIX, ordinaria);
    EXPECT_TRUE(Misma_Matriz(ordinaria, tras_fondo));
    sdl->rotacion[0] = sdl->rotacion[1] = 0.0f;
    sdl->empieza();
    glGetFloatv(GL_MODELVIEW_MATRIX, sin_giro);
    EXPECT_TRUE(Misma_Matriz(sin_giro, visto.modelo_vista));

    // No background: an ordinary frame begin, colour cleared.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    sdl->configuracion_3D();
    sdl->empieza(nullptr, &visto);
    EXPECT_EQ(1, visto.llamadas);
    EXPECT_TRUE(Pixel_Cerca(5, 5, 179, 179, 179));
}

TEST_F(Marco, MarkerIsRedOverEverythingAndRestoresLighting) {
    sdl->empieza();
    // Something nearer than the target, which the marker must still show over.
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glTranslatef(0, 0, 1);
    Cuadrado(0, 0, 255);
    glPopMatrix();
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    sdl->ver_enfoque_camara();
    EXPECT_TRUE(Pixel_Cerca(320, 240, 255, 0, 0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat f[4];
    glGetFloatv(GL_POINT_SIZE, f);
    EXPECT_EQ(8.0f, f[0]);
    glGetFloatv(GL_LINE_WIDTH, f);
    EXPECT_EQ(2.0f, f[0]);
    glGetFloatv(GL_CURRENT_COLOR, f);
    EXPECT_TRUE(Cerca("current red", 1.0f, f[0]) && Cerca("current green", 0.0f, f[1]));
}

TEST_F(Marco, EndWithoutMarkerDrawsNothingAndQuitStaysSet) {
    sdl->empieza();
    sdl->ver_enfoque = false;
    EXPECT_FALSE(sdl->termina());
    GLfloat f[1];
    glGetFloatv(GL_POINT_SIZE, f);
    EXPECT_EQ(1.0f, f[0]);

    sdl->ver_enfoque = true;
    sdl->empieza();
    sdl->termina();
    glGetFloatv(GL_POINT_SIZE, f);
    EXPECT_EQ(8.0f, f[0]);

    sdl->salir = true;
    EXPECT_TRUE(sdl->termina());
    EXPECT_TRUE(sdl->termina());
}

TEST_F(Marco, DepthUnderTheCursorCountsRowsFromTheTop) {
    // Depth 0.25 on the top row only, 1.0 elsewhere.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 479, 640, 1);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);

    struct {
        int x, y;
        float profundidad;
    } const casos[] = {{10, 0, 0.25f}, {639, 0, 0.25f}, {10, 479, 1.0f}, {10, 1, 1.0f}};
    for (const auto& c : casos) {
        sdl->raton_x = c.x;
        sdl->raton_y = c.y;
        float z = -1.0f;
        sdl->profundidad(z);
        EXPECT_TRUE(Cerca("depth", c.profundidad, z, 1e-3f)) << "cursor at " << c.x << ", " << c.y;
    }
}
