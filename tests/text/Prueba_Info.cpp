// The frame controller's 2D overlay and status lines: what the overlay pair saves and restores,
// the four line formats, and the five lines that ver_info writes.
#include "Fuentes_Bitmap.h"
#include "Mosaico.h"

#include <SDL/SDL_opengl.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

// Runs each test on the Prueba_Texto fixture; its sdl object, Cerca and Lee_Texto are what the
// tests call.
class Info : public Prueba_Texto {};

//----------------------------------------------------------------------------------------------
// The overlay pair
//----------------------------------------------------------------------------------------------

// Whether two matrices are equal, naming the first element that differs.
static ::testing::AssertionResult Matrices_Iguales(const char* que, const GLfloat* a,
                                                   const GLfloat* b) {
    // The comparison is exact, element by element. The report names only the first index that
    // differs, so one failure message points at one element.
    for (int i = 0; i < 16; i++)
        if (a[i] != b[i])
            return ::testing::AssertionFailure()
                   << que << "[" << i << "]: expected " << a[i] << ", found " << b[i];
    return ::testing::AssertionSuccess();
}

// All four on/off pairs run. A restore that only toggled a state, or restored one saved flag into
// the other, would fail at least one pair.
TEST_F(Info, OverlayPairRestoresLightingAndColourMaterialBothWays) {
    struct {
        bool iluminacion, color_material;
    } const casos[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("lighting ") + (c.iluminacion ? "on" : "off") +
                     ", colour material " + (c.color_material ? "on" : "off"));
        c.iluminacion ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
        c.color_material ? glEnable(GL_COLOR_MATERIAL) : glDisable(GL_COLOR_MATERIAL);
        // The scene had depth test and texturing the other way from the frame defaults.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        // The reference matrices are read after empieza, so termina_ortho_2D must return to the
        // frame's own projection and model-view, not to identity.
        sdl->empieza();
        GLfloat proyeccion[16], modelo[16], m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, proyeccion);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelo);

        // empieza_ortho_2D records the scene's lighting and colour material before forcing
        // lighting off and colour material on. Texturing and depth test are left as the scene set
        // them, which the next four checks confirm.
        sdl->empieza_ortho_2D();
        EXPECT_EQ(c.iluminacion, sdl->iluminacion_previa);
        EXPECT_EQ(c.color_material, sdl->color_material_previo);
        EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        // One unit per pixel, origin at the bottom-left corner.
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // For the 640 by 480 frame, an orthographic map of 0..640 and 0..480 gives an x scale of
        // 2/640 = 0.003125 and a y scale of 2/480. The translation of -1 puts pixel 0 at the
        // clip-space edge.
        EXPECT_TRUE(Cerca("ortho x scale", 2.0f / 640, m[0]) &&
                    Cerca("ortho y scale", 2.0f / 480, m[5]) && Cerca("ortho x", -1, m[12]) &&
                    Cerca("ortho y", -1, m[13]));
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        const GLfloat identidad[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_TRUE(Matrices_Iguales("overlay model-view", identidad, m));
        // Because this translation stays on the overlay's model-view, the check of the model-view
        // after termina fails unless termina discards the overlay's matrix.
        glTranslatef(5, 5, 0); // drawing inside the overlay moves the model-view

        sdl->termina_ortho_2D();
        EXPECT_EQ(c.iluminacion, glIsEnabled(GL_LIGHTING) == GL_TRUE);
        EXPECT_EQ(c.color_material, glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE);
        // Depth test comes back on and texturing off even though the scene had them the other way.
        // termina sets these two to fixed values instead of restoring them.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint modo = 0;
        glGetIntegerv(GL_MATRIX_MODE, &modo);
        EXPECT_EQ(GL_MODELVIEW, modo);
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        EXPECT_TRUE(Matrices_Iguales("projection", proyeccion, m));
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_TRUE(Matrices_Iguales("model-view", modelo, m));
    }
}

//----------------------------------------------------------------------------------------------
// Status lines
//----------------------------------------------------------------------------------------------

TEST_F(Info, FrameTimeLineShowsTheTimeToTheWaitOverThePeriod) {
    // The line is t_frame minus t_espera in unsigned arithmetic. For 40 and 28 it shows 12. For -5
    // stored as Uint32, 40 - (2^32 - 5) wraps to 45, so a late frame shows more than the period.
    struct {
        Uint32 t_espera;
        const char* linea;
    } const casos[] = {
        {28, "msg:12/40"},                         // 28 ms were left of the period
        {static_cast<Uint32>(-5), "msg:45/40"},    // 5 ms late: the remainder wrapped
        {0, "msg:40/40"},                          // exactly due
        {static_cast<Uint32>(-300), "msg:340/40"}, // a long stall
    };
    for (const auto& c : casos) {
        sdl->t_frame = 40;
        sdl->t_espera = c.t_espera;
        EXPECT_STREQ(c.linea, sdl->info_t_espera_frames());
    }
    // Each call rewrites texto_info and returns it, so a caller must use one line before asking
    // for the next.
    EXPECT_EQ(sdl->texto_info, sdl->info_t_espera_frames()) << "the line is the shared buffer";
}

TEST_F(Info, MouseLineShowsPositionMotionAndButtons) {
    struct {
        int x, y, rel_x, rel_y;
        Uint8 botones;
        const char* linea;
    } const casos[] = {
        {5, 470, -3, 12, 1, "Rpos   5 470 Rrel  -3  12 Rb1"},
        {639, 0, 1000, -1000, 255, "Rpos 639   0 Rrel 1000 -1000 Rb255"},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, 255,
         "Rpos -2147483648 -2147483648 Rrel -2147483648 -2147483648 Rb255"}, // the longest: 63
    };
    // The INT_MIN row is the widest any int can print. It must come back whole, so the buffer
    // holds at least those 63 characters.
    for (const auto& c : casos) {
        sdl->raton_x = c.x;
        sdl->raton_y = c.y;
        sdl->raton_rel_x = c.rel_x;
        sdl->raton_rel_y = c.rel_y;
        sdl->raton_botones = c.botones;
        EXPECT_STREQ(c.linea, sdl->info_posicion());
    }
}

// The angles are rounded, not wrapped: 359.6 becomes 360 rather than 0, and 0.6 becomes 1. Each
// angle is padded to three places.
TEST_F(Info, RotationLineRoundsToWholeDegreesThreeWide) {
    struct {
        float x, y;
        const char* linea;
    } const casos[] = {
        {359.6f, 0.4f, "360   0"},
        {2.0f, 358.0f, "  2 358"},
        {359.4f, 0.6f, "359   1"},
        {360.0f, 0.0f, "360   0"},
    };
    for (const auto& c : casos) {
        sdl->rotacion[0] = c.x;
        sdl->rotacion[1] = c.y;
        // The third angle is given a value of its own so that a line printing it would not match.
        sdl->rotacion[2] = 123.0f; // not shown
        EXPECT_STREQ(c.linea, sdl->info_rotacion());
    }
}

TEST_F(Info, RotationLineTooLongForTheBufferIsCutThere) {
    // Two angles near -FLT_MAX print 81 characters; the buffer holds 79 and the zero.
    sdl->rotacion[0] = sdl->rotacion[1] = -FLT_MAX;
    float niebla[4];
    // Snapshot of color_niebla, the field after the buffer, so any byte written past the 80-byte
    // buffer shows up as a change here.
    memcpy(niebla, sdl->color_niebla, sizeof niebla); // the field after the buffer
    std::vector<char> completa(200);
    int largo = snprintf(completa.data(), completa.size(), "%3.0f %3.0f",
                         static_cast<double>(-FLT_MAX), static_cast<double>(-FLT_MAX));
    // The ASSERT guarantees the case really overflows. Otherwise the checks on the cut line would
    // pass without testing anything.
    ASSERT_GT(largo, 79);
    const char* linea = sdl->info_rotacion();
    EXPECT_EQ(79u, strlen(linea));
    EXPECT_EQ(std::string(completa.data(), 79), linea);
    EXPECT_EQ(0, memcmp(niebla, sdl->color_niebla, sizeof niebla)) << "written past the buffer";
}

// The seven places are E for ver_enfoque, M colour material, L lighting, 1 to 3 for lights 0 to 2,
// and J fog, each a space when off. In the first row, lighting, light 0 and light 2 are on, which
// gives "  L1 3 ".
TEST_F(Info, StateLineShowsTheScenesStatesInsideTheOverlay) {
    struct {
        bool enfoque, color_material, iluminacion, luz0, luz1, luz2, niebla;
        const char* linea;
    } const casos[] = {
        {false, false, true, true, false, true, false, "  L1 3 "},
        {true, true, true, true, true, true, true, "EML123J"},
        {false, false, false, false, false, false, false, "       "},
        {true, true, false, false, true, false, true, "EM  2 J"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linea);
        sdl->ver_enfoque = c.enfoque;
        const struct {
            GLenum capacidad;
            bool activa;
        } enables[] = {{GL_COLOR_MATERIAL, c.color_material},
                       {GL_LIGHTING, c.iluminacion},
                       {GL_LIGHT0, c.luz0},
                       {GL_LIGHT1, c.luz1},
                       {GL_LIGHT2, c.luz2},
                       {GL_FOG, c.niebla}};
        for (const auto& e : enables)
            e.activa ? glEnable(e.capacidad) : glDisable(e.capacidad);
        // The overlay forces colour material on and lighting off; the line shows the scene's.
        sdl->empieza_ortho_2D();
        // Inside the overlay, GL has lighting off and colour material on. The expected M and L
        // therefore prove that info_estados reads the values saved by empieza_ortho_2D.
        EXPECT_STREQ(c.linea, sdl->info_estados());
        sdl->termina_ortho_2D();
    }
    // The last case turns fog on. This leaves it off once the test ends.
    glDisable(GL_FOG);
}

//----------------------------------------------------------------------------------------------
// ver_info
//----------------------------------------------------------------------------------------------

// Sets the fields the status lines show.
static void Prepara_Lineas(c_sdl_con_opengl* sdl) {
    // These values give LINEAS. 40 - 28 prints as 12. 359.7 rounds to 360. ver_enfoque, lighting
    // and light 1 make "E L 2  " with colour material off. Lights 0 and 2 and fog print as spaces
    // because nothing here enables them.
    sdl->t_frame = 40;
    sdl->t_espera = 28;
    sdl->raton_x = 320;
    sdl->raton_y = 7;
    sdl->raton_rel_x = -2;
    sdl->raton_rel_y = 15;
    sdl->raton_botones = 4;
    sdl->rotacion[0] = 30.0f;
    sdl->rotacion[1] = 359.7f;
    sdl->ver_enfoque = true;
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT1);
}

// The five lines as ver_info writes them after Prepara_Lineas, title first.
static const char* const LINEAS[5] = {"Pr\xE1"
                                      "ctica: 29",
                                      "msg:12/40", "Rpos 320   7 Rrel  -2  15 Rb4", " 30 360",
                                      "E L 2  "};

// The lines are read at y = 0, 16, 32, 48 and 64, one 16-pixel cell per line, and the row at 80
// must stay empty.
TEST_F(Info, FiveLinesDownTheLeftEdgeOneCellApart) {
    c_fuente_bitmap f(Ruta_Mosaico(256).c_str());
    Prepara_Lineas(sdl);
    sdl->empieza_ortho_2D();
    sdl->ver_info(&f, LINEAS[0]);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(LINEAS[i], Lee_Texto(0, 16 * i, 16)) << "line " << i;
    EXPECT_EQ("", Lee_Texto(0, 16 * 5, 16)) << "nothing below the fifth line";
    sdl->termina_ortho_2D();
    // Lighting on and colour material off are the scene's settings from Prepara_Lineas, brought
    // back by termina_ortho_2D.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(Info, LineHeightStaysThatOfTheFirstFont) {
    c_fuente_bitmap grande(Ruta_Mosaico(256).c_str());
    c_fuente_bitmap pequena(Ruta_Mosaico(128).c_str());
    Prepara_Lineas(sdl);
    sdl->empieza_ortho_2D();
    sdl->ver_info(&grande, LINEAS[0]);
    // The clear leaves only the small font's text to be read.
    glClear(GL_COLOR_BUFFER_BIT);
    // 8-pixel glyphs, still 16 pixels apart.
    sdl->ver_info(&pequena, LINEAS[0]);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(LINEAS[i], Lee_Texto(0, 16 * i, 8)) << "line " << i;
    // An empty row at y = 8, where a line would be if spacing followed the 8-pixel font, shows
    // ver_info kept the 16-pixel spacing of the first font.
    EXPECT_EQ("", Lee_Texto(0, 8, 8)) << "no line one small cell below the title";
    sdl->termina_ortho_2D();
}
