// The mode timer: which frame each drawing mode begins on, across whole cycles.
#include "Escena.h"

#include <gtest/gtest.h>

TEST(Modos, EachModeBeginsOnItsFrame) {
    // Mode 0 shows for 125 frames; every later turn of a mode for 126.
    const int comienzos[] = {126, 252, 378, 504, 630, 756, 882, 1008, 1134};
    const int modos[] = {1, 2, 3, 4, 5, 6, 7, 0, 1};
    const int cambios = 9;
    float angulo = DOS_PI;
    int modo = 0;
    int visto = 0;
    for (int frame = 1; frame < 1134 + 126; frame++) {
        int anterior = modo;
        Avanza_Modo(angulo, modo);
        if (modo == anterior) continue;
        ASSERT_LT(visto, cambios) << "an extra mode change on frame " << frame;
        EXPECT_EQ(comienzos[visto], frame) << "mode " << modo;
        EXPECT_EQ(modos[visto], modo) << "on frame " << frame;
        // A mode begins with the timer back at 2 pi, so the light starts its turn there.
        EXPECT_EQ(DOS_PI, angulo);
        visto++;
    }
    EXPECT_EQ(cambios, visto);
}

TEST(Modos, TimerFallsInSinglePrecision) {
    float angulo = DOS_PI;
    int modo = 3;
    Avanza_Modo(angulo, modo);
    EXPECT_EQ(DOS_PI - 0.05f, angulo);
    EXPECT_EQ(3, modo);
    angulo = 0.04f;
    Avanza_Modo(angulo, modo);
    EXPECT_EQ(DOS_PI, angulo);
    EXPECT_EQ(4, modo);
    angulo = 0.05f;
    Avanza_Modo(angulo, modo);
    EXPECT_EQ(0.0f, angulo) << "0 is not below 0: the mode holds";
    EXPECT_EQ(4, modo);
}

// The field's grid: the program's six a side in its drawing order (x outside, z inside, from -5
// to 5), and a larger field on the same spacing, still centred on the origin.
TEST(Campo, TreesStandOnTheGridInDrawingOrder) {
    t_escena escena;
    ASSERT_EQ(36, Numero_Arboles(escena));
    int k = 0;
    for (float x = -5; x <= 5; x += 2) {
        for (float z = -5; z <= 5; z += 2, k++) {
            float ax, az;
            Posicion_Arbol(escena, k, ax, az);
            EXPECT_EQ(x, ax) << "tree " << k;
            EXPECT_EQ(z, az) << "tree " << k;
        }
    }

    escena.arboles_lado = 12;
    ASSERT_EQ(144, Numero_Arboles(escena));
    const struct {
        int k;
        float x, z;
    } casos[] = {{0, -11, -11}, {1, -11, -9}, {11, -11, 11}, {12, -9, -11}, {143, 11, 11}};
    for (const auto& c : casos) {
        float ax, az;
        Posicion_Arbol(escena, c.k, ax, az);
        EXPECT_EQ(c.x, ax) << "tree " << c.k << " of 144";
        EXPECT_EQ(c.z, az) << "tree " << c.k << " of 144";
    }
}
