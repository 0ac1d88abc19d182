// Bosque_Laboratorio: the forest as it draws itself against the truth, along its fixed path.
//
// The truth is the same forest with every tree in view within its distance limit drawn as the
// true 3D tree, however long that frame takes. At frames spread along the path (the walk at eye
// level, the rise, the flight looking 45 degrees down) both are drawn supersampled, the trees
// alone over the background, and compared as the laboratory compares a single tree: coverage
// IoU (sum of the lesser coverage over sum of the greater) and colour RMS. Along runs of
// consecutive frames at the example's pace both are drawn as a viewer sees them (ground, fog)
// and the mean change of the pixels from each frame to the next is taken: the forest's change
// beyond the truth's is its popping (a tree changing band or view at once); beside it, from the
// forest's own record, the trees that changed band or view, and those of them tall enough on
// screen to be seen jumping. At the compared frames, what the cross-fade alone changes (the
// frame with it against the frame switching bands at once) and the share of that change lying
// on the screen's 4-pixel lattice, which a pattern fixed to the screen fills.
//
// Needs: the laboratory (its window, its true trees), the forest and its scene; runs from the run
// directory.
#ifndef BOSQUE_LABORATORIO_H
#define BOSQUE_LABORATORIO_H

#include "Laboratorio.h"

#include <string>

// How much of the path is measured.
struct t_ajustes_bosque {
    int arboles = 100000;      // the forest's trees
    int terreno = 100000;      // the trees its land is sized for (Lado_Bosque)
    int fotogramas = 24;       // frames compared, from the path's start to its end
    int rachas = 10;           // runs of consecutive frames for the popping
    int fotogramas_racha = 20; // frames in each run
    int tiras = 4;             // frames shown as truth | forest | difference
};

// The full measure, or a short one (a thousand trees on the same land, a few frames) when the
// environment has LABORATORIO_BOSQUE_CORTO set to anything but "0": a check that the part works
// end to end.
t_ajustes_bosque Ajustes_Bosque();

// Measures the forest against the truth and writes into dir: bosque.tsv (one line per compared
// frame), saltos.tsv (one line per pair of consecutive frames), bosque_ajustes.tsv (the forest's
// size and band ends, the time the part took and the machine's load), the strips
// imagenes/bosque_NN.png (NN the frame) and, for the same frames, the forest and the truth at
// full size as a viewer sees them (imagenes/vista_bosque_NN.png, vista_verdad_NN.png); prints
// a summary. The laboratory's light, fog and
// culling are as they were afterwards.
void Mide_Bosque(t_laboratorio& lab, const std::string& dir, const t_ajustes_bosque& ajustes);

#endif
