// Medidas_Laboratorio: how far one picture of a tree is from another, as plain arithmetic on
// arrays of pixels.
//
// Pixel measures take two RGBA pictures as a capture gives them (bottom row first, colour not
// premultiplied) and count a pixel as covered where its alpha is at least a half: how well the
// silhouettes agree (intersection over union), how far the colours are (root mean square over
// the union, each picture's uncovered pixels taking the background's colour), and the
// one-pixel-tolerant F-score. Supersampled measures fold a picture drawn k times finer into each
// pixel's share of covered samples and its colour over the background, and compare those. The
// mean change between two frames is what a viewer sees move from one to the next. The switch
// table reads a technique's supersampled coverage by the tree's height on screen: the worst
// elevation's mean at each height, and the height from which on it is good enough.
//
// Needs: nothing but the standard library; no OpenGL, no window.
#ifndef MEDIDAS_LABORATORIO_H
#define MEDIDAS_LABORATORIO_H

#include <vector>

// Coverage counts where alpha is at least a half.
const int UMBRAL_COBERTURA = 128;

//----------------------------------------------------------------------------------------------
// Pixel measures
//----------------------------------------------------------------------------------------------

// What one technique's picture of a view is against the truth's.
struct t_medida {
    float iou = 1.0f;       // intersection over union of the coverages; 1 when both are empty
    float error_rms = 0.0f; // 0..1 per channel, over the union of the coverages
    // The same over the intersection alone: the colour where both draw the tree, without the
    // silhouette's share; 0 when they share no pixel.
    float error_rms_comun = 0.0f;
    int union_pixeles = 0;
};

// Compares two RGBA pictures of the same size; fondo is the red, green and blue (0..1) that an
// uncovered pixel shows.
t_medida Compara(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                 const float fondo[3]);

// The one-pixel-tolerant F-score of two silhouettes in RGBA pictures of ancho by alto: precision
// is the share of the other's covered pixels within one pixel (the eight neighbours) of a covered
// pixel of the truth, recall the same the other way round, and the score their harmonic mean; 1
// when both are empty, 0 when only one is. A silhouette one pixel off scores 1, which pixel IoU
// does not. 0, with a line on standard error, for pictures smaller than ancho by alto.
float Puntuacion_F(const std::vector<unsigned char>& verdad, const std::vector<unsigned char>& otra,
                   int ancho, int alto);

// The mean change of the pixels between two pictures of the same size and layout (any number of
// channels): the mean absolute difference of every channel, 0..1. A frame against the one before
// it gives how much a viewer sees change from frame to frame; -1, with a line on standard error,
// for pictures of different sizes or none.
float Cambio_Medio(const std::vector<unsigned char>& antes,
                   const std::vector<unsigned char>& despues);

// The covered pixels of an RGBA picture of ancho by alto and the rows from its lowest covered
// pixel to its highest (its height on screen); 0 and 0 when none is covered or the picture is
// smaller than ancho by alto.
void Cobertura(const std::vector<unsigned char>& rgba, int ancho, int alto, int& pixeles,
               int& filas);

// The rectangle, x0 to x1 and y0 to y1 inclusive, of the RGBA pictures of ancho by alto where
// any of them has a pixel of alpha above 0, grown by margen pixels and kept within the picture;
// false when none has one (or one is smaller than ancho by alto). Where the supersampled pictures
// are drawn: the faintest trace of a tree is inside it.
bool Rectangulo_Cubierto(const std::vector<std::vector<unsigned char>>& fotos, int ancho, int alto,
                         int margen, int& x0, int& y0, int& x1, int& y1);

//----------------------------------------------------------------------------------------------
// Supersampled measures
//----------------------------------------------------------------------------------------------

// A picture drawn at k times the resolution and averaged over k by k blocks: each pixel's
// share of covered samples (0..1) and its colour over the background, as an antialiased screen
// would show it. Pixel IoU asks whether every pixel's centre falls in the tree; these ask how
// much of each pixel the tree covers, which is what a viewer sees of a small tree.
struct t_imagen_fina {
    int ancho = 0, alto = 0;
    std::vector<float> cobertura; // ancho * alto, bottom row first
    std::vector<float> color;     // 3 per pixel, 0..1
    // An empty picture of ancho by alto: nothing covered, every pixel the background.
    void prepara(int ancho, int alto, const float fondo[3]);
};

// Folds an RGBA picture of ancho by alto samples into the pixels of fina from (x0, y0) on, k by
// k samples to a pixel (samples beyond the last whole block are left out); pixels beyond fina are
// left out. Nothing, with a line on standard error, for k below 1 or a picture smaller than
// ancho by alto.
void Reduce_Bloques(const std::vector<unsigned char>& rgba, int ancho, int alto, int k,
                    const float fondo[3], t_imagen_fina& fina, int x0, int y0);

// The measures of two supersampled pictures of the same size.
struct t_medida_fina {
    float iou = 1.0f;       // sum of the lesser coverage over sum of the greater; 1 both empty
    float error_rms = 0.0f; // colour, 0..1 per channel, where either covers something
};
t_medida_fina Compara_Fina(const t_imagen_fina& verdad, const t_imagen_fina& otra);

//----------------------------------------------------------------------------------------------
// The switch table
//----------------------------------------------------------------------------------------------

// One view's supersampled coverage IoU, with the tree's height on screen the view was chosen for
// (pixels) and its elevation (degrees).
struct t_muestra_cambio {
    float alto, elevacion, iou;
};

// The worst elevation's mean coverage at the height alto: the mean of each elevation's measures
// at that height, the lowest of those means; measures below 0 (not measured) are left out. NaN
// when there is none at that height.
float Peor_Elevacion(const std::vector<t_muestra_cambio>& muestras, float alto);

// The nearest of the heights altos (pixels, any order) from which on a technique is good enough:
// the largest height at which, and at every smaller height of altos, its coverage (cobertura[i]
// at altos[i]) is umbral or more, so that a forest may show it from there to the farthest tree.
// 0 when there is none (a NaN coverage never reaches it); -1, with a line on standard error, when
// the two lists differ in length.
float Alto_De_Cambio(const std::vector<float>& altos, const std::vector<float>& cobertura,
                     float umbral);

#endif
