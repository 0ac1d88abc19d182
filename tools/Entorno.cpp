// Entorno: the six pictures of the environment box, "Imagen/Entorno/positive_x.jpg" ...
// "negative_z.jpg", 256 by 256 RGB JPEG.
//
// The four walls are horizon views: sky falling from deep blue at the top to pale at the middle
// row, ground below it, and a range of hills in a hue of the wall's own. The ceiling is sky with
// a sun, the floor a patchwork of fields. Every picture carries its face's name ("+X", "-Y", ...)
// in large letters just above its middle, so that each one is recognisable on its own; a wall's top
// and bottom rows match the ceiling's and the floor's colours, so that the box's edges barely show.
#include "Generadores.h"

#include "Escritura_Imagenes.h"

#include <algorithm>
#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const int LADO = 256;
static const int HORIZONTE = LADO / 2; // the middle row, the same on every wall
static const int CALIDAD_JPEG = 92;
static const float ALTURA_COLINAS = 60.0f; // rows, at the highest

typedef float t_color[3];

static const t_color CIELO_ALTO = {0.16f, 0.36f, 0.78f};
static const t_color CIELO_HORIZONTE = {0.72f, 0.84f, 0.95f};
static const t_color SUELO_HORIZONTE = {0.47f, 0.55f, 0.33f};
static const t_color SUELO_BAJO = {0.30f, 0.40f, 0.20f};
static const t_color SOL = {1.0f, 0.96f, 0.75f};
static const t_color LETRA = {1.0f, 1.0f, 1.0f};
static const t_color SOMBRA_LETRA = {0.08f, 0.08f, 0.12f};

// The 5 by 7 glyphs of the face names, one string per row, '#' for ink.
struct t_glifo {
    char caracter;
    const char* filas[7];
};
static const t_glifo GLIFOS[] = {
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};
static const int ESCALA_GLIFO = 4; // pixels per glyph cell
static const int SEPARACION = 4;   // pixels between the two glyphs
// Top row of the label: just above the middle, so that a viewer at the box's centre, who sees
// about the middle 40% of a wall, reads it.
static const int ALTO_ETIQUETA = 88;

enum t_tipo_cara { PARED, CIELO, SUELO };

// One picture: its file, its label, what it shows, and for a wall the hue and shape of its hills.
struct t_cara {
    const char* archivo;
    const char* etiqueta;
    t_tipo_cara tipo;
    t_color colinas;
    float frecuencia, fase;
};
static const t_cara CARAS[6] = {
    {"positive_x.jpg", "+X", PARED, {0.70f, 0.22f, 0.18f}, 3.0f, 0.4f},
    {"negative_x.jpg", "-X", PARED, {0.80f, 0.66f, 0.16f}, 2.0f, 1.3f},
    {"positive_y.jpg", "+Y", CIELO, {0, 0, 0}, 0, 0},
    {"negative_y.jpg", "-Y", SUELO, {0, 0, 0}, 0, 0},
    {"positive_z.jpg", "+Z", PARED, {0.48f, 0.24f, 0.62f}, 4.0f, 2.1f},
    {"negative_z.jpg", "-Z", PARED, {0.85f, 0.45f, 0.12f}, 1.0f, 0.0f},
};

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

// Linear mix of two colours: a at f = 0, b at f = 1.
static void Mezcla(const t_color a, const t_color b, float f, t_color salida) {
    for (int k = 0; k < 3; k++)
        salida[k] = a[k] + (b[k] - a[k]) * f;
}

// Writes a colour into the picture's pixel.
static void Pinta(t_imagen& imagen, int x, int y, const t_color c) {
    if (x < 0 || y < 0 || x >= imagen.ancho || y >= imagen.alto) return;
    unsigned char* p = imagen.en(x, y);
    for (int k = 0; k < 3; k++)
        p[k] = static_cast<unsigned char>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
}

// Height in rows of the hills above the horizon at column x; zero at both edges, so that the
// walls meet at the corners on the bare horizon.
static int Altura_Colinas(const t_cara& cara, int x) {
    const float u = (x + 0.5f) / LADO;
    const float borde = std::sin(u * 3.14159265f);
    const float ondas = 0.65f + 0.35f * std::sin(u * 6.2831853f * cara.frecuencia + cara.fase);
    return static_cast<int>(ALTURA_COLINAS * borde * ondas);
}

// A horizon view: sky, hills in the wall's hue, ground.
static void Dibuja_Pared(t_imagen& imagen, const t_cara& cara) {
    for (int x = 0; x < LADO; x++) {
        const int cima = HORIZONTE - Altura_Colinas(cara, x);
        for (int y = 0; y < LADO; y++) {
            t_color c;
            if (y < cima) {
                Mezcla(CIELO_ALTO, CIELO_HORIZONTE, static_cast<float>(y) / HORIZONTE, c);
            } else if (y < HORIZONTE) {
                // Darker towards the foot of the hills.
                const float f = 0.8f + 0.2f * (HORIZONTE - y) / ALTURA_COLINAS;
                for (int k = 0; k < 3; k++)
                    c[k] = cara.colinas[k] * f;
            } else {
                Mezcla(SUELO_HORIZONTE, SUELO_BAJO,
                       static_cast<float>(y - HORIZONTE) / (LADO - 1 - HORIZONTE), c);
            }
            Pinta(imagen, x, y, c);
        }
    }
}

// The sky overhead, the colour of the walls' top rows, with a sun off the centre.
static void Dibuja_Cielo(t_imagen& imagen) {
    const float sol_x = 0.74f * LADO, sol_y = 0.22f * LADO, radio = 18.0f;
    for (int y = 0; y < LADO; y++) {
        for (int x = 0; x < LADO; x++) {
            const float d = std::hypot(x + 0.5f - sol_x, y + 0.5f - sol_y);
            // A soft halo around a bright disc.
            const float f = d <= radio ? 1.0f : std::exp(-(d - radio) / 14.0f) * 0.6f;
            t_color c;
            Mezcla(CIELO_ALTO, SOL, f, c);
            Pinta(imagen, x, y, c);
        }
    }
}

// The ground underfoot, the colour of the walls' bottom rows, in fields of slightly different
// tones (a fixed pattern, the same on every run).
static void Dibuja_Suelo(t_imagen& imagen) {
    const int CAMPO = 32;
    for (int y = 0; y < LADO; y++) {
        for (int x = 0; x < LADO; x++) {
            const unsigned h = static_cast<unsigned>((x / CAMPO) * 7 + (y / CAMPO) * 13) % 5;
            const float tono = 0.88f + 0.06f * h;
            t_color c;
            for (int k = 0; k < 3; k++)
                c[k] = SUELO_BAJO[k] * tono;
            Pinta(imagen, x, y, c);
        }
    }
}

// The glyph of a character of the labels.
static const t_glifo* Glifo(char caracter) {
    for (const t_glifo& g : GLIFOS)
        if (g.caracter == caracter) return &g;
    return nullptr;
}

// Paints one glyph with its top-left corner at (x0, y0), offset by (dx, dy), in a colour.
static void Pinta_Glifo(t_imagen& imagen, const t_glifo& g, int x0, int y0, const t_color c) {
    for (int fila = 0; fila < 7; fila++)
        for (int col = 0; col < 5; col++)
            if (g.filas[fila][col] == '#')
                for (int j = 0; j < ESCALA_GLIFO; j++)
                    for (int i = 0; i < ESCALA_GLIFO; i++)
                        Pinta(imagen, x0 + col * ESCALA_GLIFO + i, y0 + fila * ESCALA_GLIFO + j, c);
}

// Writes the two-character label, centred across the picture, with a shadow.
static void Dibuja_Etiqueta(t_imagen& imagen, const char* etiqueta) {
    const int ancho_glifo = 5 * ESCALA_GLIFO;
    const int x0 = (LADO - (2 * ancho_glifo + SEPARACION)) / 2;
    for (int pasada = 0; pasada < 2; pasada++) {
        const int desplazamiento = pasada == 0 ? 2 : 0;
        for (int i = 0; i < 2; i++) {
            const t_glifo* g = Glifo(etiqueta[i]);
            if (!g) continue;
            Pinta_Glifo(imagen, *g, x0 + i * (ancho_glifo + SEPARACION) + desplazamiento,
                        ALTO_ETIQUETA + desplazamiento, pasada == 0 ? SOMBRA_LETRA : LETRA);
        }
    }
}

//----------------------------------------------------------------------------------------------
// Generator
//----------------------------------------------------------------------------------------------

bool Genera_Entorno(const std::string& directorio) {
    const std::string carpeta = directorio + "/Imagen/Entorno";
    if (!Crea_Directorio(carpeta)) return false;
    for (const t_cara& cara : CARAS) {
        t_imagen imagen(LADO, LADO, 3);
        switch (cara.tipo) {
        case PARED:
            Dibuja_Pared(imagen, cara);
            break;
        case CIELO:
            Dibuja_Cielo(imagen);
            break;
        case SUELO:
            Dibuja_Suelo(imagen);
            break;
        }
        Dibuja_Etiqueta(imagen, cara.etiqueta);
        if (!Escribe_JPEG(carpeta + "/" + cara.archivo, imagen, CALIDAD_JPEG)) return false;
    }
    return true;
}
