// Medidas_Laboratorio: pixel and supersampled measures of two pictures, the change between two
// frames, the covered part of a picture, and the switch table's figures.
#include "Medidas_Laboratorio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

//----------------------------------------------------------------------------------------------
// Pixel measures
//----------------------------------------------------------------------------------------------

// Intersection over union, and the colour difference over the union.
t_medida Compara(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                 const float fondo[3]) {
    t_medida m;
    // n counts whole RGBA pixels of the shorter picture, so the longer picture's extra pixels and
    // any trailing bytes short of four are not compared.
    const size_t n = std::min(verdad.size(), otra.size()) / 4;
    int interseccion = 0;
    double suma = 0.0, suma_comun = 0.0;
    for (size_t i = 0; i < n; i++) {
        const unsigned char* a = &verdad[4 * i];
        const unsigned char* b = &otra[4 * i];
        const bool en_a = a[3] >= UMBRAL_COBERTURA, en_b = b[3] >= UMBRAL_COBERTURA;
        // A pixel neither picture covers adds nothing to the union, the intersection or either
        // error sum.
        if (!en_a && !en_b) continue;
        m.union_pixeles++;
        interseccion += en_a && en_b;
        double pixel = 0.0;
        for (int c = 0; c < 3; c++) {
            // An uncovered side takes the background colour, so a pixel only one picture covers is
            // compared as tree against background. For example, a covered red of 255 against a
            // background red of 0 gives a difference of 1 in that channel.
            const double ca = en_a ? a[c] / 255.0 : fondo[c];
            const double cb = en_b ? b[c] / 255.0 : fondo[c];
            pixel += (ca - cb) * (ca - cb);
        }
        suma += pixel;
        if (en_a && en_b) suma_comun += pixel;
    }
    // When the union is empty, m keeps its defaults: iou 1 and both errors 0.
    if (m.union_pixeles > 0) {
        m.iou = static_cast<float>(interseccion) / m.union_pixeles;
        // The sum is divided by three channels times the union to get a per-channel mean. For
        // example, a single union pixel with a squared difference of 1 gives sqrt(1/3), about
        // 0.577.
        m.error_rms = static_cast<float>(std::sqrt(suma / (3.0 * m.union_pixeles)));
    }
    if (interseccion > 0)
        m.error_rms_comun = static_cast<float>(std::sqrt(suma_comun / (3.0 * interseccion)));
    return m;
}

// Whether pixel (x, y) or one of its eight neighbours is covered in the picture.
static bool Cubre_Cerca(const std::vector<unsigned char>& rgba, int ancho, int alto, int x, int y) {
    // The 3 by 3 window includes the pixel itself. Neighbours outside the picture are skipped, so
    // a pixel on an edge or corner is checked against fewer pixels.
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            const int vx = x + dx, vy = y + dy;
            if (vx < 0 || vy < 0 || vx >= ancho || vy >= alto) continue;
            // This reads rgba without bounds checks; Puntuacion_F checks both sizes before calling
            // Acierto.
            if (rgba[(static_cast<size_t>(vy) * ancho + vx) * 4 + 3] >= UMBRAL_COBERTURA)
                return true;
        }
    }
    return false;
}

// The share of a's covered pixels that b covers within one pixel; -1 when a covers none.
static double Acierto(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                      int ancho, int alto) {
    int cubiertos = 0, cerca = 0;
    for (int y = 0; y < alto; y++) {
        for (int x = 0; x < ancho; x++) {
            if (a[(static_cast<size_t>(y) * ancho + x) * 4 + 3] < UMBRAL_COBERTURA) continue;
            cubiertos++;
            cerca += Cubre_Cerca(b, ancho, alto, x, y);
        }
    }
    // The -1 tells "a covers nothing" apart from "none of a's pixels is near b". For example, if a
    // covers 4 pixels and 3 of them have b nearby, the result is 0.75.
    return cubiertos ? static_cast<double>(cerca) / cubiertos : -1.0;
}

// Precision and recall within one pixel, and their harmonic mean.
float Puntuacion_F(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                   int ancho, int alto) {
    // otra must be at least as long as verdad, so both pictures hold ancho by alto pixels before
    // any indexing.
    if (verdad.size() < static_cast<size_t>(ancho) * alto * 4 || otra.size() < verdad.size()) {
        fprintf(stderr, "laboratorio: imagenes menores que %d por %d\n", ancho, alto);
        return 0.0f;
    }
    // The order of the arguments decides the measure: precision looks from otra's covered pixels
    // toward verdad, and recall looks the other way.
    const double precision = Acierto(otra, verdad, ancho, alto);
    const double exhaustividad = Acierto(verdad, otra, ancho, alto);
    // Both results are -1 only when neither silhouette covers anything.
    if (precision < 0.0 && exhaustividad < 0.0) return 1.0f;
    // One empty silhouette (-1) or no nearby pixels at all (0) gives 0. This also keeps the
    // harmonic mean from dividing by zero.
    if (precision <= 0.0 || exhaustividad <= 0.0) return 0.0f;
    // For example, a precision of 1 and a recall of 0.5 give 2·0.5/1.5, about 0.667.
    return static_cast<float>(2.0 * precision * exhaustividad / (precision + exhaustividad));
}

// Mean absolute difference of every byte, on a scale of 0 to 1.
float Cambio_Medio(const std::vector<unsigned char>& antes,
                   const std::vector<unsigned char>& despues) {
    // Both the size check and the empty check must pass before the mean; the empty check also
    // keeps the division from being by zero.
    if (antes.size() != despues.size() || antes.empty()) {
        fprintf(stderr, "laboratorio: imagenes de %zu y %zu bytes: no se pueden comparar\n",
                antes.size(), despues.size());
        return -1.0f;
    }
    double suma = 0.0;
    for (size_t i = 0; i < antes.size(); i++)
        suma += std::abs(static_cast<int>(antes[i]) - static_cast<int>(despues[i]));
    // For example, two 4-byte pictures that differ by 255 in one byte give 255/(255·4) = 0.25.
    return static_cast<float>(suma / (255.0 * antes.size()));
}

// Counts the covered pixels and finds the lowest and highest covered rows.
void Cobertura(const std::vector<unsigned char>& rgba, int ancho, int alto, int& pixeles,
               int& filas) {
    // Both outputs are reset first, so a picture that is too small still returns 0 and 0.
    pixeles = filas = 0;
    if (rgba.size() < static_cast<size_t>(ancho) * alto * 4) return;
    // bajo starts above every row and arriba below every row, so arriba stays -1 when no pixel is
    // covered.
    int bajo = alto, arriba = -1;
    for (int y = 0; y < alto; y++) {
        for (int x = 0; x < ancho; x++) {
            if (rgba[(static_cast<size_t>(y) * ancho + x) * 4 + 3] < UMBRAL_COBERTURA) continue;
            pixeles++;
            bajo = std::min(bajo, y), arriba = std::max(arriba, y);
        }
    }
    // For example, covered pixels only in rows 3 and 7 give 7 − 3 + 1 = 5 rows.
    filas = arriba < 0 ? 0 : arriba - bajo + 1;
}

// The bounds of every pixel with any alpha in any picture, grown and kept within the picture.
bool Rectangulo_Cubierto(const std::vector<std::vector<unsigned char>>& fotos, int ancho, int alto,
                         int margen, int& x0, int& y0, int& x1, int& y1) {
    // The bounds start inverted, so x1 stays -1 unless some pixel has alpha.
    x0 = ancho, y0 = alto, x1 = -1, y1 = -1;
    for (const std::vector<unsigned char>& rgba : fotos) {
        // A single short picture fails the whole call, and the outputs may already have been
        // narrowed by earlier pictures.
        if (rgba.size() < static_cast<size_t>(ancho) * alto * 4) return false;
        for (int y = 0; y < alto; y++) {
            for (int x = 0; x < ancho; x++) {
                // Any nonzero alpha counts here, not UMBRAL_COBERTURA, so even the faintest trace
                // is inside the rectangle.
                if (rgba[(static_cast<size_t>(y) * ancho + x) * 4 + 3] == 0) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return false;
    // The margin is clamped to the picture. For example, x0 = 2 with margen 5 becomes 0.
    x0 = std::max(0, x0 - margen), y0 = std::max(0, y0 - margen);
    x1 = std::min(ancho - 1, x1 + margen), y1 = std::min(alto - 1, y1 + margen);
    return true;
}

//----------------------------------------------------------------------------------------------
// Supersampled measures
//----------------------------------------------------------------------------------------------

// Nothing covered, the background everywhere.
void t_imagen_fina::prepara(int ancho_, int alto_, const float fondo[3]) {
    ancho = ancho_;
    alto = alto_;
    // assign resets every coverage to 0 even if the picture was prepared before at the same size.
    cobertura.assign(static_cast<size_t>(ancho) * alto, 0.0f);
    // resize leaves old values in place, which the loop below overwrites with fondo for every
    // pixel.
    color.resize(3 * cobertura.size());
    for (size_t i = 0; i < cobertura.size(); i++)
        std::copy(fondo, fondo + 3, &color[3 * i]);
}

// Whether fina holds the coverage and colour of all its pixels; if not, says so.
static bool Entera(const t_imagen_fina& fina) {
    // Negative sizes are clamped to 0 so the product cannot wrap to a huge unsigned count.
    const size_t n = static_cast<size_t>(std::max(fina.ancho, 0)) * std::max(fina.alto, 0);
    if (fina.cobertura.size() >= n && fina.color.size() >= 3 * n) return true;
    fprintf(stderr, "laboratorio: imagen fina de %d por %d incompleta\n", fina.ancho, fina.alto);
    return false;
}

// Each block's share of covered samples and its mean colour, uncovered samples the background.
void Reduce_Bloques(const std::vector<unsigned char>& rgba, int ancho, int alto, int k,
                    const float fondo[3], t_imagen_fina& fina, int x0, int y0) {
    if (k < 1 || rgba.size() < static_cast<size_t>(ancho) * alto * 4) {
        fprintf(stderr, "laboratorio: imagen de %d por %d incompleta o k = %d\n", ancho, alto, k);
        return;
    }
    // fina must already be prepared; an incomplete one is refused before any write.
    if (!Entera(fina)) return;
    const float muestras = static_cast<float>(k * k);
    // Integer division drops partial blocks. For example, ancho 10 with k 3 folds 3 blocks and
    // leaves out the last sample column.
    for (int y = 0; y < alto / k; y++) {
        for (int x = 0; x < ancho / k; x++) {
            const int fx = x0 + x, fy = y0 + y;
            // Blocks whose destination pixel lies outside fina are skipped, while the others are
            // still written.
            if (fx < 0 || fy < 0 || fx >= fina.ancho || fy >= fina.alto) continue;
            float cubiertas = 0.0f, suma[3] = {0, 0, 0};
            for (int dy = 0; dy < k; dy++) {
                for (int dx = 0; dx < k; dx++) {
                    const unsigned char* p =
                        &rgba[(static_cast<size_t>(y * k + dy) * ancho + x * k + dx) * 4];
                    const bool cubre = p[3] >= UMBRAL_COBERTURA;
                    cubiertas += cubre;
                    for (int c = 0; c < 3; c++)
                        suma[c] += cubre ? p[c] / 255.0f : fondo[c];
                }
            }
            const size_t i = static_cast<size_t>(fy) * fina.ancho + fx;
            // Each destination pixel is overwritten, not accumulated, so folding twice into the
            // same area keeps only the last result.
            fina.cobertura[i] = cubiertas / muestras;
            for (int c = 0; c < 3; c++)
                fina.color[3 * i + c] = suma[c] / muestras;
        }
    }
}

// Sum of the lesser over sum of the greater coverage; colour where either covers.
t_medida_fina Compara_Fina(const t_imagen_fina& verdad, const t_imagen_fina& otra) {
    t_medida_fina m;
    // n is bounded by all four arrays, so mismatched sizes compare only the common pixels.
    const size_t n = std::min({verdad.cobertura.size(), otra.cobertura.size(),
                               verdad.color.size() / 3, otra.color.size() / 3});
    double menor = 0.0, mayor = 0.0, suma = 0.0;
    int pixeles = 0;
    for (size_t i = 0; i < n; i++) {
        const float a = verdad.cobertura[i], b = otra.cobertura[i];
        // The coverage sums run over every pixel; only the colour error skips pixels that both
        // leave empty.
        menor += std::min(a, b);
        mayor += std::max(a, b);
        if (a == 0.0f && b == 0.0f) continue;
        pixeles++;
        for (int c = 0; c < 3; c++) {
            const double d = verdad.color[3 * i + c] - otra.color[3 * i + c];
            suma += d * d;
        }
    }
    // For example, a single pixel with coverages 0.5 and 0.25 gives an iou of 0.5.
    if (mayor > 0.0) m.iou = static_cast<float>(menor / mayor);
    if (pixeles > 0) m.error_rms = static_cast<float>(std::sqrt(suma / (3.0 * pixeles)));
    return m;
}

//----------------------------------------------------------------------------------------------
// The switch table
//----------------------------------------------------------------------------------------------

// The sums by elevation at that height, then the lowest mean.
float Peor_Elevacion(const std::vector<t_muestra_cambio>& muestras, float alto) {
    std::map<float, std::pair<double, int>> por_elevacion;
    for (const t_muestra_cambio& m : muestras) {
        // Heights must match exactly as floats. A negative iou marks a view that was not measured.
        if (m.alto != alto || m.iou < 0.0f) continue;
        std::pair<double, int>& suma = por_elevacion[m.elevacion];
        suma.first += m.iou;
        suma.second++;
    }
    float peor = NAN;
    for (const auto& e : por_elevacion) {
        const float media = static_cast<float>(e.second.first / e.second.second);
        // Since peor starts as NaN, !(media >= peor) is true for the first mean, and after that
        // only for lower ones. For example, elevation 0 with 0.8 and 0.6 has a mean of 0.7, and
        // elevation 30 with 0.9 has a mean of 0.9, so the result is 0.7.
        if (!(media >= peor)) peor = media;
    }
    return peor;
}

// From the farthest height nearer, while every one reaches the threshold.
float Alto_De_Cambio(const std::vector<float>& altos, const std::vector<float>& cobertura,
                     float umbral) {
    if (altos.size() != cobertura.size()) {
        fprintf(stderr, "laboratorio: %zu alturas y %zu coberturas para el cambio\n", altos.size(),
                cobertura.size());
        return -1.0f;
    }
    // The indices are sorted instead of the heights, so each coverage stays paired with its
    // height.
    std::vector<size_t> orden(altos.size());
    for (size_t i = 0; i < orden.size(); i++)
        orden[i] = i;
    std::sort(orden.begin(), orden.end(), [&](size_t a, size_t b) { return altos[a] < altos[b]; });
    float desde = 0.0f;
    for (size_t i : orden) {
        // The negated comparison also stops on a NaN coverage.
        if (!(cobertura[i] >= umbral)) break;
        // For example, heights {40, 10, 20} with coverages {0.9, 0.95, 0.7} and umbral 0.8 sort to
        // 10 (passes) and then 20 (fails), so the result is 10 even though 40 passes.
        desde = altos[i];
    }
    // desde stays 0 when the smallest height already fails, or when there are no heights.
    return desde;
}
