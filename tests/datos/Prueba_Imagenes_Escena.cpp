// The scene's pictures as the program reads them: through IMG_Load, from the run directory the
// build lays out, and the generator that writes them.
#include "Escritura_Imagenes.h"
#include "Pruebas_GL.h"

#include <SDL/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using t_superficie = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

static const char* const TIERRA = "Tierra_Cuarteada_2.jpg";
static const char* const LADOS[] = {"Arbol_1.png", "Arbol_2.png", "Arbol_3.png"};
static const char* const ARRIBAS[] = {"Arbol_1_Arriba.png", "Arbol_2_Arriba.png",
                                      "Arbol_3_Arriba.png"};

// Loads a picture of the scene from the run directory; null when SDL_image cannot read it.
static t_superficie Carga(const std::string& nombre) {
    std::string ruta = Directorio_Ejecucion() + "/Imagen/Arboles/" + nombre;
    return t_superficie(IMG_Load(ruta.c_str()), SDL_FreeSurface);
}

// Byte c of pixel (x, y), row 0 at the top, in the order the program hands them to OpenGL
// (red, green, blue, alpha).
static int Byte(const SDL_Surface* s, int x, int y, int c) {
    const unsigned char* p = static_cast<const unsigned char*>(s->pixels);
    return p[y * s->pitch + x * s->format->BytesPerPixel + c];
}

// Whether a texel of a tree picture survives the program's alpha test (alpha above 0.5).
static bool Pasa(const SDL_Surface* s, int x, int y) {
    return Byte(s, x, y, 3) > 127;
}

// Whether n is a power of two, as OpenGL 1.x wants a texture's sides.
static bool Potencia_De_Dos(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// The part of a tree picture that the alpha test keeps.
struct t_silueta {
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1; // bounding box, inclusive
    int pixeles = 0;
    int huecos = 0; // dropped pixels with kept ones left and right in their row, above and below
};

// The silhouette of a tree picture, its bounding box and its gaps.
static t_silueta Silueta(const SDL_Surface* s) {
    t_silueta r;
    std::vector<int> izq(s->h, s->w), der(s->h, -1), arr(s->w, s->h), aba(s->w, -1);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            if (!Pasa(s, x, y)) continue;
            r.pixeles++;
            r.x0 = std::min(r.x0, x), r.x1 = std::max(r.x1, x);
            r.y0 = std::min(r.y0, y), r.y1 = std::max(r.y1, y);
            izq[y] = std::min(izq[y], x), der[y] = std::max(der[y], x);
            arr[x] = std::min(arr[x], y), aba[x] = std::max(aba[x], y);
        }
    }
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            if (!Pasa(s, x, y) && x > izq[y] && x < der[y] && y > arr[x] && y < aba[x]) r.huecos++;
    return r;
}

TEST(Imagenes, EverySceneImageLoadsWithPowerOfTwoSidesAndTheChannelsItNeeds) {
    struct {
        const char* nombre;
        int bytes; // the ground is opaque; the trees need their alpha channel
    } casos[] = {{TIERRA, 3},     {LADOS[0], 4}, {ARRIBAS[0], 4}, {LADOS[1], 4},
                 {ARRIBAS[1], 4}, {LADOS[2], 4}, {ARRIBAS[2], 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        t_superficie s = Carga(c.nombre);
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_TRUE(Potencia_De_Dos(s->w)) << "width " << s->w;
        EXPECT_TRUE(Potencia_De_Dos(s->h)) << "height " << s->h;
        EXPECT_EQ(c.bytes, s->format->BytesPerPixel);
    }
}

// Mean difference of all channels between pixel rows (or columns) a and b.
static double Diferencia(const SDL_Surface* s, int a, int b, bool columnas) {
    int n = columnas ? s->h : s->w;
    double suma = 0;
    for (int i = 0; i < n; i++)
        for (int c = 0; c < 3; c++)
            suma += columnas ? std::abs(Byte(s, a, i, c) - Byte(s, b, i, c))
                             : std::abs(Byte(s, i, a, c) - Byte(s, i, b, c));
    return suma / (3.0 * n);
}

TEST(Imagenes, GroundRepeatsWithoutSeamsAndIsMidTone) {
    t_superficie s = Carga(TIERRA);
    ASSERT_TRUE(s) << IMG_GetError();
    // Each ground square carries the whole picture, so its right edge meets its own left edge
    // and its bottom its top: across that wrap the picture may change no more than it does
    // somewhere between neighbouring columns (rows) inside, while unrelated columns of cracked
    // earth differ far more. The pairs next to the edges are left out of the comparison: a
    // seam disturbs them too, when relief is shaded from the slopes around each pixel.
    const int borde = 3;
    for (bool columnas : {true, false}) {
        int n = columnas ? s->w : s->h;
        double mayor = 0, media = 0;
        for (int i = borde; i + 1 < n - borde; i++) {
            double d = Diferencia(s.get(), i, i + 1, columnas);
            mayor = std::max(mayor, d), media += d / (n - 1 - 2 * borde);
        }
        double costura = Diferencia(s.get(), n - 1, 0, columnas);
        EXPECT_LE(costura, mayor) << (columnas ? "last column against the first"
                                               : "last row against the first")
                                  << "; neighbouring ones inside differ by " << media
                                  << " on average, at most by " << mayor;
        EXPECT_GT(media, 3.0) << "a ground without cracks or grain";
    }
    // Seen under fog and a light that dims it, the earth must be neither dark nor washed out.
    double brillo = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            for (int c = 0; c < 3; c++)
                brillo += Byte(s.get(), x, y, c);
    brillo /= 3.0 * s->w * s->h;
    EXPECT_GT(brillo, 100.0);
    EXPECT_LT(brillo, 200.0);
}

// Whether the four corner pixels of a tree picture are fully transparent.
static ::testing::AssertionResult Esquinas_Transparentes(const SDL_Surface* s) {
    for (int esquina = 0; esquina < 4; esquina++) {
        int x = esquina & 1 ? s->w - 1 : 0, y = esquina & 2 ? s->h - 1 : 0;
        if (Byte(s, x, y, 3) != 0)
            return ::testing::AssertionFailure() << "corner (" << x << ", " << y << "): alpha "
                                                 << Byte(s, x, y, 3) << ", expected 0";
    }
    return ::testing::AssertionSuccess();
}

TEST(Imagenes, TreesStandOnTheirTrunkOnATransparentGroundWithGapsBetweenBranches) {
    for (const char* nombre : LADOS) {
        SCOPED_TRACE(nombre);
        t_superficie s = Carga(nombre);
        ASSERT_TRUE(s) << IMG_GetError();
        ASSERT_EQ(4, s->format->BytesPerPixel);
        const int w = s->w, h = s->h;
        EXPECT_TRUE(Esquinas_Transparentes(s.get()));
        // The foot of the trunk: opaque on the bottom edge at the middle, and nothing else there.
        EXPECT_EQ(255, Byte(s.get(), w / 2, h - 1, 3)) << "alpha at the middle of the bottom row";
        for (int x = 0; x < w; x++) {
            bool lejos = std::abs(x - w / 2) > w / 8;
            EXPECT_FALSE(lejos && Pasa(s.get(), x, h - 1))
                << "kept pixel (" << x << ", " << h - 1 << ") is too far out for the trunk";
        }
        t_silueta sil = Silueta(s.get());
        EXPECT_GE(sil.y1 - sil.y0 + 1, h * 3 / 4) << "the tree does not fill the picture's height";
        EXPECT_GE(sil.x1 - sil.x0 + 1, w / 3) << "the tree is too narrow";
        EXPECT_GT(sil.huecos, sil.pixeles / 100) << "no gaps to see through between branches";
        // Anti-aliasing softens the outline only: the tree itself is opaque.
        int opacos = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                opacos += Byte(s.get(), x, y, 3) == 255;
        EXPECT_GT(opacos, sil.pixeles * 3 / 4) << "fully opaque pixels among the kept ones";
    }
}

// The width of the part of a tree picture that the alpha test keeps, in rows hasta and above.
static int Ancho_Hasta(const SDL_Surface* s, int hasta) {
    int x0 = s->w, x1 = -1;
    for (int y = 0; y <= hasta; y++) {
        for (int x = 0; x < s->w; x++) {
            if (!Pasa(s, x, y)) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
    }
    return std::max(0, x1 - x0 + 1);
}

TEST(Imagenes, TopViewsShowTheCrownOverTheTrunkAtTheSizeOfTheSideView) {
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(ARRIBAS[i]);
        t_superficie lado = Carga(LADOS[i]), arriba = Carga(ARRIBAS[i]);
        ASSERT_TRUE(lado && arriba) << IMG_GetError();
        ASSERT_EQ(4, arriba->format->BytesPerPixel);
        ASSERT_EQ(lado->w, arriba->w);
        const int w = arriba->w, h = arriba->h;
        EXPECT_TRUE(Esquinas_Transparentes(arriba.get()));
        EXPECT_TRUE(Pasa(arriba.get(), w / 2, h / 2)) << "no crown over the trunk";
        t_silueta copa = Silueta(arriba.get());
        EXPECT_NEAR(w / 2, (copa.x0 + copa.x1) / 2, w / 10);
        EXPECT_NEAR(h / 2, (copa.y0 + copa.y1) / 2, h / 10);
        // Both pictures map the same width of the scene. Seen from above the crown is no wider
        // than the tree from the side, and no narrower than the tree above the height at which
        // the program lays the top picture (0.35 above the centre of the side picture).
        int plano = lado->h / 2 - static_cast<int>(0.35f * lado->h / 2);
        int ancho = copa.x1 - copa.x0 + 1, margen = w / 16;
        EXPECT_LE(ancho, Ancho_Hasta(lado.get(), lado->h - 1) + margen);
        EXPECT_GE(ancho, Ancho_Hasta(lado.get(), plano) - margen);
    }
}

// Mean brightness of the kept pixels of a quadrant: right or left half, bottom or top half.
static double Brillo_Cuadrante(const SDL_Surface* s, bool derecha, bool abajo) {
    double suma = 0;
    int n = 0;
    for (int y = abajo ? s->h / 2 : 0; y < (abajo ? s->h : s->h / 2); y++) {
        for (int x = derecha ? s->w / 2 : 0; x < (derecha ? s->w : s->w / 2); x++) {
            if (!Pasa(s, x, y)) continue;
            suma += Byte(s, x, y, 0) + Byte(s, x, y, 1) + Byte(s, x, y, 2);
            n++;
        }
    }
    return suma / std::max(n, 1);
}

TEST(Imagenes, TopViewsAreLitOnTheSideTheCrossedSquaresTurnTowardsTheLight) {
    // The crossed squares lay a top picture with its right along the tree's +Z and its top
    // along +X; the scene's light comes from -X, +Z, so the picture's bottom right faces it.
    for (const char* nombre : ARRIBAS) {
        SCOPED_TRACE(nombre);
        t_superficie arriba = Carga(nombre);
        ASSERT_TRUE(arriba) << IMG_GetError();
        const double hacia_luz = Brillo_Cuadrante(arriba.get(), true, true);
        const double contra_luz = Brillo_Cuadrante(arriba.get(), false, false);
        EXPECT_GT(hacia_luz, contra_luz * 1.1)
            << "bottom right " << hacia_luz << ", top left " << contra_luz;
    }
}

// The mean colour of a picture's kept pixels.
static void Color_Medio(const SDL_Surface* s, double medio[3]) {
    int n = 0;
    medio[0] = medio[1] = medio[2] = 0;
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            if (!Pasa(s, x, y)) continue;
            for (int c = 0; c < 3; c++)
                medio[c] += Byte(s, x, y, c);
            n++;
        }
    }
    for (int c = 0; c < 3; c++)
        medio[c] /= std::max(n, 1);
}

TEST(Imagenes, TheThreeTreesDifferInShapeAndColour) {
    for (int i = 0; i < 3; i++) {
        for (int j = i + 1; j < 3; j++) {
            SCOPED_TRACE(std::string(LADOS[i]) + " against " + LADOS[j]);
            t_superficie a = Carga(LADOS[i]), b = Carga(LADOS[j]);
            ASSERT_TRUE(a && b) << IMG_GetError();
            ASSERT_TRUE(a->w == b->w && a->h == b->h);
            int distintos = 0, alguno = 0;
            for (int y = 0; y < a->h; y++) {
                for (int x = 0; x < a->w; x++) {
                    bool pa = Pasa(a.get(), x, y), pb = Pasa(b.get(), x, y);
                    distintos += pa != pb;
                    alguno += pa || pb;
                }
            }
            EXPECT_GT(distintos, alguno / 5) << "silhouettes overlap too much";
            double ca[3], cb[3];
            Color_Medio(a.get(), ca), Color_Medio(b.get(), cb);
            double diferencia = 0;
            for (int c = 0; c < 3; c++)
                diferencia += std::fabs(ca[c] - cb[c]);
            EXPECT_GT(diferencia, 30.0)
                << "mean colours too close: (" << ca[0] << ", " << ca[1] << ", " << ca[2]
                << ") and (" << cb[0] << ", " << cb[1] << ", " << cb[2] << ")";
        }
    }
}

// Every file under dir, as paths relative to it.
static std::vector<std::string> Ficheros(const std::string& dir) {
    std::vector<std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) r.push_back(fs::relative(e.path(), dir).string());
    std::sort(r.begin(), r.end());
    return r;
}

TEST(Generador, WritesTheSameBytesOnEveryRun) {
    std::string a = Directorio_Temporal(), b = Directorio_Temporal();
    for (const std::string& dir : {a, b}) {
        std::string orden = std::string("'") + GENERA_DATOS + "' '" + dir + "'";
        ASSERT_EQ(0, std::system(orden.c_str())) << orden;
    }
    std::vector<std::string> ficheros = Ficheros(a);
    EXPECT_EQ(ficheros, Ficheros(b));
    int escena = 0;
    for (const std::string& f : ficheros) {
        SCOPED_TRACE(f);
        std::vector<unsigned char> bytes = Lee_Bytes(a + "/" + f);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == Lee_Bytes(b + "/" + f)) << "differs between two runs";
        // The build ran the same generator: the run directory holds the same pictures.
        EXPECT_TRUE(bytes == Lee_Bytes(Directorio_Ejecucion() + "/" + f))
            << "differs from the run directory's";
        escena += f.rfind("Imagen/Arboles/", 0) == 0;
    }
    // The scene's seven and the leaf of the 3D tree models.
    EXPECT_EQ(8, escena) << "pictures written under Imagen/Arboles";
}
