// Input and camera control, driven by real X events sent through the X server.
#include "Entrada_X.h"
#include "Pruebas_GL.h"
#include "Ventana_SDL.h"

#include <SDL/SDL_opengl.h>
#include <X11/keysym.h>
#include <sstream>
#include <string>

class Entrada : public ::testing::Test {
  protected:
    void SetUp() override {
        sdl = Ventana();
        Restablece_Estado();
        static c_entrada_x* x_compartida = new c_entrada_x(Ventana_SDL());
        x = x_compartida;
        // Pointer inside the window, no buttons, and the relative motion read away.
        x->mueve(320, 240);
        sdl->leer_teclado();
        sdl->leer_teclado();
    }

    // What the input can change: the camera, the scene's turn, the marker and the toggled
    // OpenGL states, as one string to compare.
    std::string Estado_Entrada() {
        std::ostringstream s;
        for (int i = 0; i < 3; i++)
            s << sdl->posicion_camara[i] << " " << sdl->enfoque_camara[i] << " " << sdl->rotacion[i]
              << " ";
        s << "marker " << sdl->ver_enfoque;
        for (GLenum c : {GL_FOG, GL_COLOR_MATERIAL, GL_LIGHTING, GL_LIGHT0, GL_LIGHT1, GL_LIGHT2})
            s << " " << static_cast<int>(glIsEnabled(c));
        return s.str();
    }

    // Holds the key for one frame's input read, then lets it go and reads that too.
    void Pulsa_Durante_Un_Frame(unsigned long keysym) {
        x->tecla(keysym, true);
        sdl->leer_teclado();
        x->tecla(keysym, false);
        const std::string tras_pulsar = Estado_Entrada();
        sdl->leer_teclado();
        // A released key acts no more: the second read changes nothing.
        EXPECT_EQ(tras_pulsar, Estado_Entrada()) << "the released key acted again";
    }

    // Drags with the given buttons held by (dx, dy) pixels and reads the frame's input.
    void Arrastra(std::initializer_list<int> botones, int dx, int dy) {
        for (int b : botones)
            x->boton(b, true);
        sdl->leer_teclado();
        x->mueve(320 + dx, 240 + dy);
        sdl->leer_teclado();
        for (int b : botones)
            x->boton(b, false);
        x->mueve(320, 240);
        sdl->leer_teclado();
        sdl->leer_teclado();
    }

    c_sdl_con_opengl* sdl = nullptr;
    c_entrada_x* x = nullptr;
};

//----------------------------------------------------------------------------------------------
// Held keys
//----------------------------------------------------------------------------------------------

TEST_F(Entrada, EachMovementKeyMovesOneCoordinateOnce) {
    struct {
        unsigned long keysym;
        bool enfoque;
        int eje;
        float paso;
    } const casos[] = {
        {XK_s, false, 2, -0.2f}, {XK_x, false, 2, 0.2f}, {XK_c, false, 0, 0.2f},
        {XK_z, false, 0, -0.2f}, {XK_d, false, 1, 0.2f}, {XK_a, false, 1, -0.2f},
        {XK_g, true, 1, 0.2f},   {XK_b, true, 1, -0.2f}, {XK_n, true, 0, 0.2f},
        {XK_v, true, 0, -0.2f},  {XK_h, true, 2, 0.2f},  {XK_f, true, 2, -0.2f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "keysym 0x" << std::hex << c.keysym);
        Restablece_Estado();
        float ojo[3] = {0, 0, 4}, enfoque[3] = {0, 0, 0};
        (c.enfoque ? enfoque : ojo)[c.eje] += c.paso;
        Pulsa_Durante_Un_Frame(c.keysym);
        for (int i = 0; i < 3; i++) {
            EXPECT_TRUE(Cerca("eye", ojo[i], sdl->posicion_camara[i])) << "axis " << i;
            EXPECT_TRUE(Cerca("target", enfoque[i], sdl->enfoque_camara[i])) << "axis " << i;
        }
    }
}

TEST_F(Entrada, ArrowKeysTurnTheSceneAndWrapOnTheirOwnSide) {
    struct {
        unsigned long keysym;
        int eje;
        float desde, hasta;
    } const casos[] = {
        {XK_Up, 0, 0.0f, 358.0f},    {XK_Up, 0, 10.0f, 8.0f},     {XK_Down, 0, 358.0f, 360.0f},
        {XK_Down, 0, 359.0f, 1.0f},  {XK_Left, 1, 0.0f, 358.0f},  {XK_Left, 1, 1.0f, 359.0f},
        {XK_Right, 1, 359.0f, 1.0f}, {XK_Right, 1, 360.0f, 2.0f}, {XK_Down, 0, -10.0f, -8.0f},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "keysym 0x" << std::hex << c.keysym);
        Restablece_Estado();
        sdl->rotacion[c.eje] = c.desde;
        Pulsa_Durante_Un_Frame(c.keysym);
        EXPECT_TRUE(Cerca("angle", c.hasta, sdl->rotacion[c.eje])) << "from " << c.desde;
        EXPECT_EQ(0.0f, sdl->rotacion[2]);
    }
}

TEST_F(Entrada, ToggleKeysSwitchTheirStateAndPause) {
    struct {
        unsigned long keysym;
        GLenum capacidad;
    } const casos[] = {
        {XK_j, GL_FOG},    {XK_m, GL_COLOR_MATERIAL}, {XK_l, GL_LIGHTING},
        {XK_1, GL_LIGHT0}, {XK_2, GL_LIGHT1},         {XK_3, GL_LIGHT2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << "keysym 0x" << std::hex << c.keysym);
        Restablece_Estado();
        bool antes = glIsEnabled(c.capacidad);
        x->tecla(c.keysym, true);
        Uint32 t0 = SDL_GetTicks();
        sdl->leer_teclado();
        // Timed on purpose, the pause being the behaviour; a lower bound, which a loaded machine
        // only makes longer.
        EXPECT_GE(SDL_GetTicks() - t0, 290u);
        x->tecla(c.keysym, false);
        sdl->leer_teclado();
        EXPECT_NE(antes, static_cast<bool>(glIsEnabled(c.capacidad)));
    }

    Restablece_Estado();
    Pulsa_Durante_Un_Frame(XK_e);
    EXPECT_TRUE(sdl->ver_enfoque);
    Pulsa_Durante_Un_Frame(XK_e);
    EXPECT_FALSE(sdl->ver_enfoque);
}

TEST_F(Entrada, TwoTogglesHeldTogetherBothActWithTheirOwnPause) {
    x->tecla(XK_j, true);
    x->tecla(XK_l, true);
    Uint32 t0 = SDL_GetTicks();
    sdl->leer_teclado();
    Uint32 duracion = SDL_GetTicks() - t0;
    x->tecla(XK_j, false);
    x->tecla(XK_l, false);
    sdl->leer_teclado();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // Both pauses, one after the other: a lower bound, as above.
    EXPECT_GE(duracion, 590u);
}

TEST_F(Entrada, LosingTheFocusReleasesHeldKeysAndAKeyPressedAfterItsReturnActs) {
    x->tecla(XK_s, true);
    sdl->leer_teclado();
    EXPECT_TRUE(Cerca("eye z, S held", 3.8f, sdl->posicion_camara[2]));
    x->foco(false);
    sdl->leer_teclado();
    EXPECT_TRUE(Cerca("eye z, focus gone with S still held", 3.8f, sdl->posicion_camara[2]));

    // A key still held when the focus comes back: the classic library takes the keyboard's
    // state up again at once; SDL 2, and so sdl12-compat, takes up only the modifier keys held
    // then, so there the key acts again only once it is pressed anew.
    x->foco(true);
    sdl->leer_teclado();
    const float z = Es_Sdl12_Compat() ? 3.8f : 3.6f;
    EXPECT_TRUE(Cerca("eye z, focus back with S still held", z, sdl->posicion_camara[2]));

    x->tecla(XK_s, false);
    sdl->leer_teclado();
    Pulsa_Durante_Un_Frame(XK_s);
    EXPECT_TRUE(Cerca("eye z, S pressed anew", z - 0.2f, sdl->posicion_camara[2]));
}

//----------------------------------------------------------------------------------------------
// Mouse
//----------------------------------------------------------------------------------------------

TEST_F(Entrada, MouseStateFollowsThePointer) {
    x->mueve(100, 50);
    sdl->leer_teclado();
    EXPECT_EQ(100, sdl->raton_x);
    EXPECT_EQ(50, sdl->raton_y);
    EXPECT_EQ(-220, sdl->raton_rel_x);
    EXPECT_EQ(-190, sdl->raton_rel_y);
    x->boton(3, true);
    sdl->leer_teclado();
    EXPECT_EQ(4, sdl->raton_botones);
    EXPECT_EQ(0, sdl->raton_rel_x);
    x->boton(3, false);
    sdl->leer_teclado();
    EXPECT_EQ(0, sdl->raton_botones);
}

TEST_F(Entrada, LeftDragTurnsAboutYAndXWithWraps) {
    struct {
        float desde[2];
        int dx, dy;
        float hasta[2];
    } const casos[] = {
        {{0, 0}, 8, 0, {0, 2}},       // 8 pixels right: 2 degrees about Y
        {{0, 359}, 8, 0, {0, 1}},     // 361 wraps to 1
        {{1, 0}, 0, -16, {357, 0}},   // -3 wraps to 357
        {{10, 20}, -4, 12, {13, 19}}, // both at once, from the old values
        {{0, 352}, 32, 0, {0, 360}},  // exactly 360 stays
    };
    for (const auto& c : casos) {
        Restablece_Estado();
        sdl->rotacion[0] = c.desde[0];
        sdl->rotacion[1] = c.desde[1];
        Arrastra({1}, c.dx, c.dy);
        EXPECT_TRUE(Cerca("rotation X", c.hasta[0], sdl->rotacion[0]))
            << "drag " << c.dx << ", " << c.dy;
        EXPECT_TRUE(Cerca("rotation Y", c.hasta[1], sdl->rotacion[1]))
            << "drag " << c.dx << ", " << c.dy;
        EXPECT_EQ(0.0f, sdl->rotacion[2]);
    }
}

TEST_F(Entrada, RightDragTurnsAboutZAndLiftsTheEye) {
    Arrastra({3}, 8, 12);
    EXPECT_TRUE(Cerca("rotation Z", 358.0f, sdl->rotacion[2]));
    EXPECT_TRUE(Cerca("eye y", 3.0f, sdl->posicion_camara[1]));
    EXPECT_EQ(0.0f, sdl->rotacion[0]);
    EXPECT_EQ(0.0f, sdl->rotacion[1]);
}

TEST_F(Entrada, OtherButtonMasksDoNotDrag) {
    const std::initializer_list<int> mascaras[] = {{1, 3}, {2}, {1, 2}};
    for (const auto& botones : mascaras) {
        Restablece_Estado();
        Arrastra(botones, 20, 20);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(0.0f, sdl->rotacion[i]);
        EXPECT_EQ(0.0f, sdl->posicion_camara[1]);
    }
}

TEST_F(Entrada, WheelMovesTheEyeAlongZ) {
    x->boton(4, true);
    x->boton(4, false);
    sdl->leer_teclado();
    EXPECT_TRUE(Cerca("eye z after wheel up", 3.5f, sdl->posicion_camara[2]));
    for (int i = 0; i < 3; i++) {
        x->boton(5, true);
        x->boton(5, false);
    }
    sdl->leer_teclado();
    EXPECT_TRUE(Cerca("eye z after three notches down", 5.0f, sdl->posicion_camara[2]));
}

//----------------------------------------------------------------------------------------------
// Quit requests
//----------------------------------------------------------------------------------------------

TEST_F(Entrada, EscapeInABurstQuitsAndTheRestOfTheQueueIsStillRead) {
    x->pulsa(XK_q);
    x->mueve(300, 200);
    x->pulsa(XK_Escape);
    x->boton(4, true);
    x->boton(4, false);
    x->pulsa(XK_w);
    sdl->leer_teclado();
    EXPECT_TRUE(sdl->salir);
    EXPECT_TRUE(Cerca("eye z: the wheel after Escape was read", 3.5f, sdl->posicion_camara[2]));
    SDL_Event e;
    EXPECT_EQ(0, SDL_PollEvent(&e));
    // Nothing clears the request.
    sdl->leer_teclado();
    EXPECT_TRUE(sdl->salir);
}

TEST_F(Entrada, ClosingTheWindowQuits) {
    x->cierra();
    sdl->leer_teclado();
    EXPECT_TRUE(sdl->salir);
}
