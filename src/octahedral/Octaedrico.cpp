// Octaedrico: hemi-octahedral mapping, blending weights of the nearest cells, and the atlas
// drawn on the camera-facing square of the impostor transforms (Impostores_Vista).
//
// The grid's cell centres lie at u, w = (2k + 1) / n - 1; between them the square is cut into
// triangles of three neighbouring centres, and a direction is blended from the corners of its
// triangle by barycentric weights, so the weights change continuously as the view turns.
#include "Octaedrico.h"

#include "Impostores.h"
#include "Impostores_Vista.h"
#include "Reiluminado.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>

//----------------------------------------------------------------------------------------------
// Mapping
//----------------------------------------------------------------------------------------------

// Onto the octahedron, then the diamond turned into the square.
void Coordenadas_Octaedricas(const float* d, float* u, float* w) {
    // Below the horizon the vertical part is dropped, which leaves the horizon's direction.
    float y = std::max(d[1], 0.0f);
    float s = std::fabs(d[0]) + y + std::fabs(d[2]);
    if (s == 0.0f) {
        // Straight down (or no direction at all) has no horizon beneath it; its silhouette is
        // the one seen from straight up, mirrored, so it takes that cell.
        *u = 0.0f;
        *w = 0.0f;
        return;
    }
    float px = d[0] / s, pz = d[2] / s;
    *u = px + pz;
    *w = px - pz;
}

// Back from the square to the diamond, lifted onto the octahedron and made unit length.
void Direccion_Octaedrica(float u, float w, float* d) {
    float px = (u + w) / 2.0f, pz = (u - w) / 2.0f;
    d[0] = px;
    d[1] = std::max(1.0f - std::fabs(px) - std::fabs(pz), 0.0f);
    d[2] = pz;
    Normaliza(d);
}

// The grid index (0 to n - 1) of the coordinate c in [-1, 1]; the far edge belongs to the last.
static int Indice(float c, int n) {
    int k = (int)std::floor((c + 1.0f) / 2.0f * n);
    return std::min(std::max(k, 0), n - 1);
}

// The cell the direction's point of the square falls in.
void Celda_Octaedrica(const float* d, int n, int* i, int* j) {
    float u, w;
    Coordenadas_Octaedricas(d, &u, &w);
    *i = Indice(u, n);
    *j = Indice(w, n);
}

// The coordinate in [-1, 1] of the centre of the k-th cell of n.
static float Centro(int k, int n) {
    return (2.0f * k + 1.0f) / n - 1.0f;
}

// The direction through the centre of the cell's square.
void Centro_Celda_Octaedrica(int i, int j, int n, float* d) {
    Direccion_Octaedrica(Centro(i, n), Centro(j, n), d);
}

// The triangle of cell centres round the direction's point, weighted barycentrically.
void Mezcla_Octaedrica(const float* d, int n, t_mezcla_octaedrica* mezcla) {
    float u, w;
    Coordenadas_Octaedricas(d, &u, &w);
    // Position in units of cells, measured from the first cell's centre.
    float fu = (u + 1.0f) / 2.0f * n - 0.5f, fw = (w + 1.0f) / 2.0f * n - 0.5f;
    int i0 = (int)std::floor(fu), j0 = (int)std::floor(fw);
    float a = fu - i0, b = fw - j0;
    int ci[3], cj[3];
    float p[3];
    if (a + b < 1.0f) {
        ci[0] = i0, cj[0] = j0, p[0] = 1.0f - a - b;
        ci[1] = i0 + 1, cj[1] = j0, p[1] = a;
        ci[2] = i0, cj[2] = j0 + 1, p[2] = b;
    } else {
        ci[0] = i0 + 1, cj[0] = j0 + 1, p[0] = a + b - 1.0f;
        ci[1] = i0, cj[1] = j0 + 1, p[1] = 1.0f - a;
        ci[2] = i0 + 1, cj[2] = j0, p[2] = 1.0f - b;
    }
    // Heaviest first; beyond the outermost centres the nearest cell of the border stands in.
    int orden[3] = {0, 1, 2};
    std::sort(orden, orden + 3, [&](int x, int y) { return p[x] > p[y]; });
    for (int k = 0; k < 3; k++) {
        mezcla->i[k] = std::min(std::max(ci[orden[k]], 0), n - 1);
        mezcla->j[k] = std::min(std::max(cj[orden[k]], 0), n - 1);
        mezcla->peso[k] = p[orden[k]];
    }
}

//----------------------------------------------------------------------------------------------
// The model's centre and sphere, the atlas's memory
//----------------------------------------------------------------------------------------------

// The vertices' mean.
void Centroide_Vertices(const float* vertices, int num_vertices, float* centro) {
    double suma[3] = {0.0, 0.0, 0.0};
    for (int v = 0; v < num_vertices; v++)
        for (int e = 0; e < 3; e++)
            suma[e] += vertices[3 * v + e];
    for (int e = 0; e < 3; e++)
        centro[e] = num_vertices > 0 ? static_cast<float>(suma[e] / num_vertices) : 0.0f;
}

// The farthest vertex's distance from centro.
float Radio_Vertices(const float* vertices, int num_vertices, const float* centro) {
    float mayor = 0.0f;
    for (int v = 0; v < num_vertices; v++) {
        float d = 0.0f;
        for (int e = 0; e < 3; e++)
            d += (vertices[3 * v + e] - centro[e]) * (vertices[3 * v + e] - centro[e]);
        mayor = std::max(mayor, d);
    }
    return std::sqrt(mayor);
}

// Four bytes a texel; the levels below the first add a third (1/4 + 1/16 + ...).
double Bytes_Atlas(int n, int lado_celda, bool mipmaps) {
    const double base = 4.0 * n * lado_celda * static_cast<double>(n) * lado_celda;
    return mipmaps ? base * 4.0 / 3.0 : base;
}

//----------------------------------------------------------------------------------------------
// Atlas
//----------------------------------------------------------------------------------------------

// Sides of the polygon the blend is drawn on.
static const int LADOS_DISCO = 32;

// Texels of margin kept round a cell's covered rectangle: the linear filter reaches one texel
// out, and a coarser level spreads the coverage a little further.
static const int MARGEN_RECORTE = 2;

// A texel counts towards the atlas's mean colour when covered more than half, as the alpha test
// keeps it.
static const int ALFA_CUBIERTO = 127;

static const char* const AVISO_MEZCLA_REILUMINADA =
    "Atlas Octaedrico: la mezcla reiluminada necesita las normales en el marco del modelo "
    "(normales_modelo al hornear) y seis unidades de textura; se dibuja la celda mas cercana "
    "reiluminada\n";

static const char* const AVISO_SIN_NORMALES =
    "Atlas Octaedrico: dibujo reiluminado de un atlas horneado sin normales; se dibuja sin "
    "reiluminar\n";

// The texels of the first level of the atlas's texture id (the atlas or its normals), RGBA,
// bottom row first.
static std::vector<unsigned char> Lee_Atlas(const c_atlas_octaedrico& a, unsigned int id) {
    const int lado = a.n * a.lado_celda;
    std::vector<unsigned char> texeles(4 * static_cast<size_t>(lado) * lado);
    glBindTexture(GL_TEXTURE_2D, id);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texeles.data());
    glPopClientAttrib();
    return texeles;
}

// Each cell's covered rectangle in its square, grown by the margin; a cell that covers nothing
// gets an empty rectangle at its centre.
static void Recorta_Celdas(c_atlas_octaedrico& a, const std::vector<unsigned char>& texeles) {
    const int lado = a.n * a.lado_celda, c = a.lado_celda;
    a.recortes.assign(4 * static_cast<size_t>(a.n) * a.n, 0.0f);
    for (int i = 0; i < a.n; i++) {
        for (int j = 0; j < a.n; j++) {
            int x0 = c, y0 = c, x1 = -1, y1 = -1;
            for (int y = 0; y < c; y++) {
                for (int x = 0; x < c; x++) {
                    const size_t k = (static_cast<size_t>(j * c + y) * lado + i * c + x) * 4;
                    if (texeles[k + 3] == 0) continue;
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
            float* r = &a.recortes[4 * (static_cast<size_t>(i) * a.n + j)];
            if (x1 < 0) continue;
            x0 = std::max(0, x0 - MARGEN_RECORTE), y0 = std::max(0, y0 - MARGEN_RECORTE);
            x1 = std::min(c, x1 + 1 + MARGEN_RECORTE), y1 = std::min(c, y1 + 1 + MARGEN_RECORTE);
            r[0] = 2.0f * x0 / c - 1.0f, r[1] = 2.0f * y0 / c - 1.0f;
            r[2] = 2.0f * x1 / c - 1.0f, r[3] = 2.0f * y1 / c - 1.0f;
        }
    }
}

// The levels of texture id, lado texels a side in cells of celda, from its first level nivel:
// each the one above halved by 2 by 2 texels, colour weighted by alpha so that the uncovered
// texels' colour does not darken the edge; down to one texel a cell (while the cell's side halves
// evenly), so a level never mixes two cells.
static void Crea_Mipmaps(unsigned int id, int lado, int celda, std::vector<unsigned char> nivel) {
    int l = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    while (celda % 2 == 0) {
        const int medio = lado / 2;
        std::vector<unsigned char> siguiente(4 * static_cast<size_t>(medio) * medio);
        for (int y = 0; y < medio; y++) {
            for (int x = 0; x < medio; x++) {
                float alfa = 0.0f, color[3] = {0, 0, 0}, llano[3] = {0, 0, 0};
                for (int d = 0; d < 4; d++) {
                    const unsigned char* t =
                        &nivel[(static_cast<size_t>(2 * y + d / 2) * lado + 2 * x + d % 2) * 4];
                    alfa += t[3];
                    for (int k = 0; k < 3; k++)
                        color[k] += t[k] * static_cast<float>(t[3]), llano[k] += t[k];
                }
                unsigned char* s = &siguiente[(static_cast<size_t>(y) * medio + x) * 4];
                for (int k = 0; k < 3; k++)
                    s[k] = static_cast<unsigned char>(
                        (alfa > 0.0f ? color[k] / alfa : llano[k] / 4.0f) + 0.5f);
                s[3] = static_cast<unsigned char>(alfa / 4.0f + 0.5f);
            }
        }
        nivel.swap(siguiente);
        lado = medio, celda /= 2, l++;
        glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA, lado, lado, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nivel.data());
    }
    glPopClientAttrib();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, l);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    l > 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

// The mean colour of the texels covered more than half; grey when none is.
static void Color_Medio(const std::vector<unsigned char>& texeles, float* color) {
    double suma[3] = {0.0, 0.0, 0.0};
    long cubiertos = 0;
    for (size_t k = 0; k + 3 < texeles.size(); k += 4) {
        if (texeles[k + 3] <= ALFA_CUBIERTO) continue;
        for (int c = 0; c < 3; c++)
            suma[c] += texeles[k + c];
        cubiertos++;
    }
    for (int c = 0; c < 3; c++)
        color[c] = cubiertos > 0 ? static_cast<float>(suma[c] / (255.0 * cubiertos)) : 0.5f;
    color[3] = 1.0f;
}

// An empty atlas with its texture names, sized by its recipe.
c_atlas_octaedrico::c_atlas_octaedrico(const t_receta_atlas& receta)
    : n(receta.vistas), lado_celda(receta.lado_celda), id_textura(0),
      id_normales(0), centro{0.0f, 0.0f, 0.0f},
      medio_lado(1.0f), color_medio{0.5f, 0.5f, 0.5f, 1.0f}, receta_(receta),
      mezcla_reiluminada_(false), reiluminacion_(nullptr) {
    glGenTextures(1, &id_textura);
    glGenTextures(1, &id_normales);
}

// The plain recipe with the size changed.
static t_receta_atlas Receta_Llana(int n, int lado_celda) {
    t_receta_atlas r;
    r.vistas = n;
    r.lado_celda = lado_celda;
    return r;
}

c_atlas_octaedrico::c_atlas_octaedrico(int n_, int lado)
    : c_atlas_octaedrico(Receta_Llana(n_, lado)) {}

// Releases the textures and the relit set-up.
c_atlas_octaedrico::~c_atlas_octaedrico() {
    delete reiluminacion_;
    glDeleteTextures(1, &id_normales);
    glDeleteTextures(1, &id_textura);
}

// An empty texture of lado by lado texels, linear and clamped, for the cells to fill.
static void Reserva_Textura(unsigned int id, int lado) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, lado, lado, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The axes of the picture of cell (i, j): z towards the eye along the cell's direction, y the
// vertical across it, x to the picture's right, as the baker frames them.
static void Ejes_Celda(int i, int j, int n, float* x, float* y, float* z) {
    Centro_Celda_Octaedrica(i, j, n, z);
    Arriba_Vista(z, y);
    ProdVectorial(y, z, x);
}

// Every cell's normals turned from its picture's frame into the model's, n = nx x + ny y + nz z,
// still encoded 0.5 + 0.5 n; the coverage in alpha is kept.
static void Normales_A_Modelo(c_atlas_octaedrico& a) {
    std::vector<unsigned char> texeles = Lee_Atlas(a, a.id_normales);
    const int lado = a.n * a.lado_celda;
    for (int i = 0; i < a.n; i++) {
        for (int j = 0; j < a.n; j++) {
            float ejes[3][3];
            Ejes_Celda(i, j, a.n, ejes[0], ejes[1], ejes[2]);
            for (int y = 0; y < a.lado_celda; y++) {
                for (int x = 0; x < a.lado_celda; x++) {
                    unsigned char* t = &texeles[(static_cast<size_t>(j * a.lado_celda + y) * lado +
                                                 i * a.lado_celda + x) *
                                                4];
                    float m[3] = {0.0f, 0.0f, 0.0f};
                    for (int c = 0; c < 3; c++)
                        for (int e = 0; e < 3; e++)
                            m[e] += (t[c] / 127.5f - 1.0f) * ejes[c][e];
                    for (int e = 0; e < 3; e++)
                        t[e] = static_cast<unsigned char>(
                            std::lround(std::min(255.0f, std::max(0.0f, 127.5f + 127.5f * m[e]))));
                }
            }
        }
    }
    glBindTexture(GL_TEXTURE_2D, a.id_normales);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, lado, lado, GL_RGBA, GL_UNSIGNED_BYTE, texeles.data());
    glPopClientAttrib();
}

// Sizes the texture (and the normal atlas), then has every cell baked into its place.
bool c_atlas_octaedrico::hornea(t_horneado_celda hornea, void* datos) {
    // A recipe that cannot be baked anywhere (no views, no pixels) is said as such first.
    if (!Comprueba_Receta(receta_, 0, 0)) return false;
    // A size the driver refuses would leave the texture empty without a word.
    GLint maximo = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximo);
    const int vistas = receta_.vistas, celda = receta_.lado_celda;
    if (vistas > maximo / celda) {
        fprintf(stderr, "Falla Atlas Octaedrico: %d por %d celdas de %d pixeles, mas de %d\n",
                vistas, vistas, celda, static_cast<int>(maximo));
        fflush(stderr);
        return false;
    }
    n = receta_.vistas;
    lado_celda = receta_.lado_celda;
    const int lado = n * lado_celda;
    if (receta_.con_normales) Reserva_Textura(id_normales, lado);
    Reserva_Textura(id_textura, lado);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            float d[3], arriba[3];
            Centro_Celda_Octaedrica(i, j, n, d);
            Arriba_Vista(d, arriba);
            if (!hornea(datos, d, arriba, lado_celda, id_textura, i * lado_celda, j * lado_celda,
                        &medio_lado))
                return false;
        }
    }
    if (receta_.con_normales && receta_.normales_modelo) Normales_A_Modelo(*this);
    termina();
    return true;
}

// The first level read back once for the trim, the mipmaps and the colour.
void c_atlas_octaedrico::termina() {
    recortes.clear();
    const std::vector<unsigned char> texeles = Lee_Atlas(*this, id_textura);
    Color_Medio(texeles, color_medio);
    if (receta_.recorte) Recorta_Celdas(*this, texeles);
    if (receta_.mipmaps) Crea_Mipmaps(id_textura, n * lado_celda, lado_celda, texeles);
}

// Sets texture unit u to draw the atlas: the first unit takes its texel, the next ones lay
// theirs over what came before by the weight in their constant colour's alpha.
static void Prepara_Unidad(int u, unsigned int id_textura) {
    glActiveTexture(GL_TEXTURE0 + u);
    glBindTexture(GL_TEXTURE_2D, id_textura);
    glEnable(GL_TEXTURE_2D);
    if (u == 0) {
        // The picture carries its own light; the scene's fog still applies after texturing.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        return;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    const GLenum canales[2][4] = {
        {GL_COMBINE_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_SRC_COLOR},
        {GL_COMBINE_ALPHA, GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_SRC_ALPHA}};
    for (const auto& c : canales) {
        glTexEnvi(GL_TEXTURE_ENV, c[0], GL_INTERPOLATE);
        glTexEnvi(GL_TEXTURE_ENV, c[1], c[3]);
        glTexEnvi(GL_TEXTURE_ENV, c[2], c[3]);
    }
    // texel * k + previous * (1 - k), k the constant colour's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
}

// Whether the drawing d can be the relit blend: asked for, and possible (says once when not).
static bool Mezcla_Reiluminada(const t_receta_atlas& r, const t_dibujo_atlas& d,
                               const c_reiluminado& reiluminacion) {
    static bool avisado = false;
    if (!d.reiluminado || !d.mezcla || !reiluminacion.disponible) return false;
    if (r.normales_modelo && reiluminacion.mezcla_disponible()) return true;
    if (!avisado) {
        fputs(AVISO_MEZCLA_REILUMINADA, stderr);
        fflush(stderr);
        avisado = true;
    }
    return false;
}

// Whether the drawing d can be relit: an atlas baked without normals is drawn with its colour,
// which is said once.
static bool Reiluminable(const t_receta_atlas& r, const t_dibujo_atlas& d) {
    static bool avisado = false;
    if (!d.reiluminado) return false;
    if (r.con_normales) return true;
    if (!avisado) {
        fputs(AVISO_SIN_NORMALES, stderr);
        fflush(stderr);
        avisado = true;
    }
    return false;
}

// Unit 0 last, so it is the active unit when drawing starts.
void c_atlas_octaedrico::activa(const t_dibujo_atlas& dibujo) {
    dibujo_ = dibujo;
    dibujo_.reiluminado = Reiluminable(receta_, dibujo);
    mezcla_reiluminada_ = false;
    if (dibujo_.reiluminado) {
        if (reiluminacion_ == nullptr) reiluminacion_ = new c_reiluminado;
        reiluminacion_->id_luz = dibujo_.id_luz;
        mezcla_reiluminada_ = Mezcla_Reiluminada(receta_, dibujo_, *reiluminacion_);
        if (mezcla_reiluminada_)
            reiluminacion_->activa_mezcla(id_textura, id_normales);
        else
            reiluminacion_->activa(id_textura, id_normales);
        return;
    }
    int unidades = dibujo_.mezcla ? 3 : 1;
    for (int u = unidades - 1; u >= 0; u--)
        Prepara_Unidad(u, id_textura);
    glAlphaFunc(GL_GREATER, CORTE_ALFA_IMPOSTOR);
    glEnable(GL_ALPHA_TEST);
}

// Undoes the enables of activa, unit 0 last.
void c_atlas_octaedrico::desactiva() {
    if (mezcla_reiluminada_) {
        reiluminacion_->desactiva_mezcla();
        return;
    }
    if (dibujo_.reiluminado) {
        reiluminacion_->desactiva();
        return;
    }
    int unidades = dibujo_.mezcla ? 3 : 1;
    for (int u = unidades - 1; u >= 0; u--) {
        glActiveTexture(GL_TEXTURE0 + u);
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_ALPHA_TEST);
}

// Texture coordinates of the point (x, y) of a square of half side 1 within cell (i, j) of the
// atlas, turned by angulo about the cell's centre; half a texel is kept clear of the cell's edge.
static void Coordenadas_Celda(const c_atlas_octaedrico& a, int i, int j, float angulo, float x,
                              float y, float* s, float* t) {
    float c = std::cos(angulo), sn = std::sin(angulo);
    float medio = 0.5f - 0.5f / a.lado_celda;
    *s = (i + 0.5f + medio * (c * x - sn * y)) / a.n;
    *t = (j + 0.5f + medio * (sn * x + c * y)) / a.n;
}

// The trimmed rectangle (or the whole square) and its corners' coordinates, as dibuja draws the
// nearest cell.
void c_atlas_octaedrico::cuadro_celda(int i, int j, float* r, float* st) const {
    const bool recortado = recortes.size() == 4 * static_cast<size_t>(n) * n;
    const float entero[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    const float* fuente = recortado ? &recortes[4 * (static_cast<size_t>(i) * n + j)] : entero;
    std::copy(fuente, fuente + 4, r);
    Coordenadas_Celda(*this, i, j, 0.0f, r[0], r[1], &st[0], &st[1]);
    Coordenadas_Celda(*this, i, j, 0.0f, r[2], r[3], &st[2], &st[3]);
}

// The nearest cell lit again: the light sent in the cell's picture frame, the square drawn with
// its coordinates on every unit.
static void Dibuja_Reiluminado(const c_atlas_octaedrico& a, const c_reiluminado& r,
                               const float* ojo) {
    int i, j;
    Celda_Octaedrica(ojo, a.n, &i, &j);
    float z[3], y[3], x[3];
    Ejes_Celda(i, j, a.n, x, y, z);
    glPushMatrix();
    glTranslatef(a.centro[0], a.centro[1], a.centro[2]);
    const float cero[3] = {0.0f, 0.0f, 0.0f};
    // Normals in the model's frame take the light on the model's axes.
    const float modelo[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (a.receta().normales_modelo)
        r.luz_en_imagen(cero, modelo[0], modelo[1], modelo[2]);
    else
        r.luz_en_imagen(cero, x, y, z);
    Impostor_Vista(cero, y);
    float s0, t0, s1, t1;
    Coordenadas_Celda(a, i, j, 0.0f, -1.0f, -1.0f, &s0, &t0);
    Coordenadas_Celda(a, i, j, 0.0f, 1.0f, 1.0f, &s1, &t1);
    const float m = a.medio_lado;
    const float esquinas[4][4] = {
        {-m, -m, s0, t0}, {m, -m, s1, t0}, {m, m, s1, t1}, {-m, m, s0, t1}};
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const float* e : esquinas) {
        r.coordenada(e[2], e[3]);
        glVertex3f(e[0], e[1], 0.0f);
    }
    glEnd();
    glPopMatrix();
}

// Draws the part r (x0, y0, x1, y1, in a square of half side 1) of the square of half side
// medio_lado, showing (s0, t0) to (s1, t1) of the bound texture, as Cuadrado_Vista does the whole.
static void Rectangulo_Vista(float medio_lado, const float* r, float s0, float t0, float s1,
                             float t1) {
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(s0, t0);
    glVertex3f(medio_lado * r[0], medio_lado * r[1], 0.0f);
    glTexCoord2f(s1, t0);
    glVertex3f(medio_lado * r[2], medio_lado * r[1], 0.0f);
    glTexCoord2f(s1, t1);
    glVertex3f(medio_lado * r[2], medio_lado * r[3], 0.0f);
    glTexCoord2f(s0, t1);
    glVertex3f(medio_lado * r[0], medio_lado * r[3], 0.0f);
    glEnd();
}

// The box on the drawn square round the three blended cells' covered rectangles, each turned
// back by its cell's turn (a point p of the square shows texel R(giro) p of the cell).
static void Caja_Mezcla(const c_atlas_octaedrico& a, const t_mezcla_octaedrica& m,
                        const float* giro, float* caja) {
    caja[0] = caja[1] = 1.0f;
    caja[2] = caja[3] = -1.0f;
    for (int k = 0; k < 3; k++) {
        const float* r = &a.recortes[4 * (m.i[k] * a.n + m.j[k])];
        const float c = std::cos(giro[k]), s = std::sin(giro[k]);
        for (int e = 0; e < 4; e++) {
            const float x = r[e % 2 ? 2 : 0], y = r[e / 2 ? 3 : 1];
            const float px = c * x + s * y, py = -s * x + c * y;
            caja[0] = std::min(caja[0], px), caja[1] = std::min(caja[1], py);
            caja[2] = std::max(caja[2], px), caja[3] = std::max(caja[3], py);
        }
    }
}

// Picks the cell or cells from the eye and draws the square or the blended disc.
void c_atlas_octaedrico::dibuja() {
    float ojo[3];
    Ojo_Local(ojo);
    const float v[3] = {ojo[0] - centro[0], ojo[1] - centro[1], ojo[2] - centro[2]};
    const bool mezcla = dibujo_.mezcla, mezcla_reiluminada = mezcla_reiluminada_;
    if (dibujo_.reiluminado && !mezcla_reiluminada) {
        Dibuja_Reiluminado(*this, *reiluminacion_, v);
        return;
    }
    t_mezcla_octaedrica m;
    if (mezcla) {
        Mezcla_Octaedrica(v, n, &m);
    } else {
        Celda_Octaedrica(v, n, &m.i[0], &m.j[0]);
        m.peso[0] = 1.0f;
    }
    float arriba[3][3], d[3];
    int celdas = mezcla ? 3 : 1;
    for (int k = 0; k < celdas; k++) {
        Centro_Celda_Octaedrica(m.i[k], m.j[k], n, d);
        Arriba_Vista(d, arriba[k]);
    }
    glPushMatrix();
    glTranslatef(centro[0], centro[1], centro[2]);
    float modelo[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelo);
    const float cero[3] = {0.0f, 0.0f, 0.0f};
    // The light on the model's axes, where the blended normals are.
    if (mezcla_reiluminada) reiluminacion_->luz_mezcla(cero);
    Impostor_Vista(cero, arriba[0]);
    const bool recortado = recortes.size() == 4 * static_cast<size_t>(n) * n;
    if (!mezcla) {
        // The cell's covered rectangle, or its whole square.
        const float entero[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
        const float* r = recortado ? &recortes[4 * (m.i[0] * n + m.j[0])] : entero;
        float s0, t0, s1, t1;
        Coordenadas_Celda(*this, m.i[0], m.j[0], 0.0f, r[0], r[1], &s0, &t0);
        Coordenadas_Celda(*this, m.i[0], m.j[0], 0.0f, r[2], r[3], &s1, &t1);
        if (recortado)
            Rectangulo_Vista(medio_lado, r, s0, t0, s1, t1);
        else
            Cuadrado_Vista(medio_lado, s0, t0, s1, t1);
        glPopMatrix();
        return;
    }
    // Each unit's weight over what the units before it made, so the three add up by peso.
    float giro[3], acumulado = m.peso[0];
    for (int k = 0; k < 3; k++)
        giro[k] = Giro_Vista(modelo, arriba[0]) - Giro_Vista(modelo, arriba[k]);
    for (int k = 1; k < 3; k++) {
        acumulado += m.peso[k];
        const float constante[4] = {0.0f, 0.0f, 0.0f,
                                    acumulado > 0.0f ? m.peso[k] / acumulado : 0.0f};
        glActiveTexture(GL_TEXTURE0 + k);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constante);
    }
    glActiveTexture(GL_TEXTURE0);
    // The three pictures are turned against one another, and of each only the disc inscribed in
    // its cell is sure to hold its own picture and no neighbour's: the blend is drawn on the disc.
    // Trimmed, the disc is cut to the box round the three cells' covered rectangles as they are
    // turned on the screen; the disc's points pulled into the box stay within the disc.
    float caja[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    if (recortado) Caja_Mezcla(*this, m, giro, caja);
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (int p = 0; p < LADOS_DISCO; p++) {
        float a = 2.0f * (float)M_PI * p / LADOS_DISCO;
        float x = std::min(std::max(std::cos(a), caja[0]), caja[2]);
        float y = std::min(std::max(std::sin(a), caja[1]), caja[3]);
        for (int k = 0; k < 3; k++) {
            float s, t;
            Coordenadas_Celda(*this, m.i[k], m.j[k], giro[k], x, y, &s, &t);
            glMultiTexCoord2f(GL_TEXTURE0 + k, s, t);
            // The heaviest cell's albedo, on the relit blend's last unit.
            if (k == 0 && mezcla_reiluminada)
                glMultiTexCoord2f(GL_TEXTURE0 + UNIDAD_ALBEDO_MEZCLA, s, t);
        }
        glVertex3f(medio_lado * x, medio_lado * y, 0.0f);
    }
    glEnd();
    glPopMatrix();
}

//----------------------------------------------------------------------------------------------
// Packed atlases
//----------------------------------------------------------------------------------------------

static const char* const FALLA_PAQUETE = "Falla Paquete Atlas: ";

// An empty package with its texture name.
c_paquete_atlas::c_paquete_atlas() : id_textura(0), bloques(0), numero(0) {
    glGenTextures(1, &id_textura);
}

// Releases the texture.
c_paquete_atlas::~c_paquete_atlas() {
    glDeleteTextures(1, &id_textura);
}

// One line on standard error.
static bool Falla_Paquete(const std::string& motivo) {
    fprintf(stderr, "%s%s\n", FALLA_PAQUETE, motivo.c_str());
    fflush(stderr);
    return false;
}

// Every atlas's first level copied into its block, then the package's own levels made as the
// atlases' recipe makes them (a level never mixes two cells, so never two blocks).
bool c_paquete_atlas::empaqueta(const c_atlas_octaedrico* const* atlas, int cuantos) {
    if (atlas == nullptr || cuantos < 1) return Falla_Paquete("ningun atlas");
    const c_atlas_octaedrico& primero = *atlas[0];
    for (int k = 1; k < cuantos; k++)
        if (atlas[k]->n != primero.n || atlas[k]->lado_celda != primero.lado_celda)
            return Falla_Paquete(
                "el atlas " + std::to_string(k) + " tiene " + std::to_string(atlas[k]->n) +
                " celdas de " + std::to_string(atlas[k]->lado_celda) + " pixeles, el primero " +
                std::to_string(primero.n) + " de " + std::to_string(primero.lado_celda));
    int b = 1;
    while (b * b < cuantos)
        b++;
    GLint maximo = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximo);
    const int bloque = primero.n * primero.lado_celda;
    if (bloque > maximo / b)
        return Falla_Paquete(std::to_string(b) + " por " + std::to_string(b) + " atlas de " +
                             std::to_string(bloque) + " pixeles, mas que el limite de texturas " +
                             "del controlador, " + std::to_string(maximo));
    const int lado = b * bloque;
    std::vector<unsigned char> texeles(4 * static_cast<size_t>(lado) * lado, 0);
    for (int k = 0; k < cuantos; k++) {
        const std::vector<unsigned char> propio = Lee_Atlas(*atlas[k], atlas[k]->id_textura);
        const size_t x = static_cast<size_t>(k % b) * bloque,
                     y = static_cast<size_t>(k / b) * bloque;
        for (int f = 0; f < bloque; f++)
            std::copy(&propio[4 * static_cast<size_t>(f) * bloque],
                      &propio[4 * static_cast<size_t>(f + 1) * bloque],
                      &texeles[4 * ((y + f) * lado + x)]);
    }
    Reserva_Textura(id_textura, lado);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, lado, lado, GL_RGBA, GL_UNSIGNED_BYTE, texeles.data());
    glPopClientAttrib();
    if (primero.receta().mipmaps) Crea_Mipmaps(id_textura, lado, primero.lado_celda, texeles);
    bloques = b;
    numero = cuantos;
    return true;
}

// The atlas's own square, its coordinates moved into its block.
void c_paquete_atlas::cuadro_celda(const c_atlas_octaedrico& a, int k, int i, int j, float* r,
                                   float* st) const {
    a.cuadro_celda(i, j, r, st);
    const float bx = static_cast<float>(k % bloques), by = static_cast<float>(k / bloques);
    for (int e = 0; e < 4; e++)
        st[e] = ((e % 2 == 0 ? bx : by) + st[e]) / bloques;
}
