#!/usr/bin/env python3
"""Writes the quality report from the figures that the laboratory wrote.

Usage: informe_calidad.py [--bosque | --luz] FIGURES_DIR DOCS_DIR
Reads medidas.tsv, coste.tsv and tecnicas.tsv and the pictures under imagenes/ from FIGURES_DIR
(the laboratory's output), and luz.tsv and coste_luz.tsv (the pre-lit rows beside their relit
ones under the circling light) when the run wrote them; writes DOCS_DIR/calidad.md, its plots
(through gnuplot) and its pictures under DOCS_DIR/calidad/. The forest's section comes from
bosque.tsv, saltos.tsv and bosque_ajustes.tsv when the run measured the forest. With --bosque
(after `laboratorio DIR --bosque`) only that section of the existing DOCS_DIR/calidad.md is
written again, the rest of the page left as it is; with --luz (after `laboratorio DIR --luz`) only
the relit section, the same way.
"""
import csv
import glob
import os
import re
import platform
import shutil
import subprocess
import sys
from collections import defaultdict

import carga_maquina

# The heights on screen the orbit is measured at (pixels), the usual distance's first.
ALTO_USUAL = 260.0
ALTOS = [260, 128, 64, 32]
UMBRALES_CAMBIO = [0.90, 0.95]
GRUPOS = {"orbita": "orbit", "girada": "orbit, scene rolled 30 degrees", "paseo": "walk through the field"}
TIPOS = ["broad-leaved", "fir", "birch"]
TIRAS = [
    ("frente", "broad-leaved tree, level, from the front: the view the side pictures were baked from"),
    ("canto", "broad-leaved tree, level, from the side (azimuth 90): the fixed square is edge-on"),
    ("oblicua", "fir, from 45 degrees up, azimuth 30"),
    ("cenital", "broad-leaved tree from straight above"),
    ("girada", "birch, 15 degrees up, azimuth 30, the scene rolled 30 degrees"),
    ("paseo", "walking along the field's middle corridor at eye height, step 6"),
]

# Each pre-lit row beside its relit one, as the laboratory's --luz measures them; the goals: the
# relit row's colour RMS where both cover at most this share of the pre-lit row's, its processor
# time at most this many times the pre-lit row's.
PAREJAS_LUZ = [("O12", "O12r"), ("O12m", "O12rm"), ("C2", "C2r")]
RAZON_RMS_LUZ = 0.5
RAZON_COSTE_LUZ = 1.5
QUE_REILUMINA = {
    "O12r": "the atlas's nearest cell",
    "O12rm": "the atlas's three nearest cells blended",
    "C2r": "the crossed squares and the top view, C2, the best of the eight ways",
}


def lee_tsv(ruta):
    with open(ruta) as f:
        return list(csv.DictReader(f, delimiter="\t"))


def media(v):
    return sum(v) / len(v) if v else float("nan")


def resumen(filas, clave):
    """(mean IoU, worst IoU, mean RMS, worst RMS, n, mean RMS where both cover) of the rows
    grouped by clave(row)."""
    grupos = defaultdict(list)
    for f in filas:
        grupos[clave(f)].append(f)
    r = {}
    for k, g in grupos.items():
        iou = [float(f["iou"]) for f in g]
        rms = [float(f["error_rms"]) for f in g]
        comun = [float(f["error_rms_comun"]) for f in g if float(f["iou"]) > 0]
        r[k] = (media(iou), min(iou), media(rms), max(rms), len(g), media(comun))
    return r


def tabla(cabecera, filas):
    lineas = ["| " + " | ".join(cabecera) + " |", "|" + "|".join(["---"] * len(cabecera)) + "|"]
    lineas += ["| " + " | ".join(str(c) for c in fila) + " |" for fila in filas]
    return "\n".join(lineas)


def grafico_elevacion(por_elevacion, tecnicas, elevaciones, destino):
    """Mean IoU and mean RMS error against elevation, one line per technique."""
    datos = destino + ".dat"
    with open(datos, "w") as f:
        for e in elevaciones:
            fila = [str(e)]
            for t in tecnicas:
                fila += ["%.4f" % por_elevacion[(t, e)][0], "%.4f" % por_elevacion[(t, e)][2]]
            f.write(" ".join(fila) + "\n")
    curvas = lambda col: ", ".join(
        "'%s' using 1:%d with linespoints title '%s'" % (datos, 2 + 2 * i + col, t)
        for i, t in enumerate(tecnicas))
    ordenes = "\n".join([
        "set terminal png size 1000,420 noenhanced",
        "set output '%s'" % destino,
        "set multiplot layout 1,2 title 'Orbit round one tree: mean over 24 azimuths and the three kinds'",
        "set xlabel 'camera elevation (degrees)'",
        "set xtics 15",
        "set grid",
        "set key outside right",
        "set ylabel 'silhouette IoU (1 = same)'",
        "set yrange [0:1]",
        "plot " + curvas(0),
        "set ylabel 'colour RMS error (0..1)'",
        "set yrange [0:*]",
        "plot " + curvas(1),
        "unset multiplot",
    ])
    subprocess.run(["gnuplot"], input=ordenes, text=True, check=True)
    os.remove(datos)


def grafico_coste(puntos, arboles, destino):
    """Mean IoU over every view against the processor time of a frame, one point per technique."""
    datos = destino + ".dat"
    with open(datos, "w") as f:
        for t, ms, rms in puntos:
            f.write("%.4f %.4f %s\n" % (ms, rms, t))
    ordenes = "\n".join([
        "set terminal png size 800,500 noenhanced",
        "set output '%s'" % destino,
        "set title 'Silhouette against cost: mean over every view, a frame of %d trees'" % arboles,
        "set xlabel 'processor ms per frame, %d trees (log scale)'" % arboles,
        "set ylabel 'mean silhouette IoU (1 = same)'",
        "set logscale x",
        "set grid",
        "set yrange [0:1.05]",
        "set offsets graph 0.05, graph 0.1, graph 0.05, graph 0.05",
        "plot '%s' using 1:2 with points pt 7 ps 1.5 notitle, '' using 1:2:3 with labels offset 1.5,0.7 notitle" % datos,
    ])
    subprocess.run(["gnuplot"], input=ordenes, text=True, check=True)
    os.remove(datos)


def fina_por_alto(todas):
    """{(technique, height, elevation): mean supersampled IoU over azimuths and kinds} of the
    orbit, and the same for the F-score."""
    grupos = defaultdict(list)
    for f in todas:
        if f["grupo"] == "orbita" and float(f["iou_fina"]) >= 0:
            grupos[(f["tecnica"], int(float(f["alto"])), int(float(f["elevacion"])))].append(f)
    fina = {k: media([float(f["iou_fina"]) for f in g]) for k, g in grupos.items()}
    puntuacion = {k: media([float(f["f_silueta"]) for f in g]) for k, g in grupos.items()}
    return fina, puntuacion


def peor_elevacion(tabla_media, t, alto, elevaciones):
    """The lowest of the means by elevation of a technique at a height, or nan."""
    v = [tabla_media[(t, alto, e)] for e in elevaciones if (t, alto, e) in tabla_media]
    return min(v) if v else float("nan")


def tabla_cambio(fina, puntuacion, tecnicas, elevaciones, alto_real):
    """The switch table: for each technique its supersampled coverage at each height (the worst
    elevation's mean) and the nearest height from which on, at every elevation, it reaches each
    threshold."""
    f3 = lambda x: "–" if x != x else "%.3f" % x
    filas = []
    cambio = {}
    for t in tecnicas:
        peores = {a: peor_elevacion(fina, t, a, elevaciones) for a in ALTOS}
        desde = []
        for u in UMBRALES_CAMBIO:
            # The heights at which it reaches the threshold at every elevation, nearest first: a
            # way whose pictures are baked at the size on screen may lose it again farther away.
            alcanzados = [a for a in ALTOS if peores[a] == peores[a] and peores[a] >= u]
            desde.append(alcanzados)
            cambio[(t, u)] = alcanzados[0] if alcanzados else None
        filas.append([t] + ["%s (%s)" % (f3(peores[a]), f3(peor_elevacion(puntuacion, t, a, elevaciones)))
                            for a in ALTOS]
                     + [", ".join("%d" % a for a in d) + " px" if d else "none" for d in desde])
    cab = ["technique"] + ["%d px (%s)" % (a, alto_real.get(a, "?")) for a in ALTOS] + [
        "0.90 at", "0.95 at"]
    return tabla(cab, filas), cambio


def grafico_alto(fina, tecnicas, elevaciones, destino):
    """Supersampled coverage IoU (worst elevation's mean) against the tree's height on screen."""
    datos = destino + ".dat"
    with open(datos, "w") as f:
        for a in sorted(ALTOS):
            f.write(" ".join([str(a)] + ["%.4f" % peor_elevacion(fina, t, a, elevaciones)
                                         for t in tecnicas]) + "\n")
    curvas = ", ".join("'%s' using 1:%d with linespoints title '%s'" % (datos, 2 + i, t)
                       for i, t in enumerate(tecnicas))
    ordenes = "\n".join([
        "set terminal png size 1000,520 noenhanced",
        "set output '%s'" % destino,
        "set title 'Supersampled coverage IoU at the worst elevation against the tree height on screen'",
        "set xlabel 'tree height on screen (pixels, log scale)'",
        "set ylabel 'supersampled coverage IoU (1 = same)'",
        "set logscale x 2",
        "set xtics (32, 64, 128, 260)",
        "set grid",
        "set key outside right",
        "set yrange [0:1]",
        "plot " + curvas,
    ])
    subprocess.run(["gnuplot"], input=ordenes, text=True, check=True)
    os.remove(datos)


def objetivos(medidas, total, por_grupo, por_elevacion, elevaciones, tiempos, campos, dinamicas):
    """The goals set for the octahedral and dynamic impostors, met or not, with the figures."""
    f3 = lambda x: "%.3f" % x
    md = ["## Octahedral and dynamic impostors: the goals\n"]
    md.append(
        "Two later families of impostors keep the tree's look from every direction. The "
        "**octahedral** rows (`src/octahedral/`) bake an N by N atlas of views of each kind "
        "(N = 8, 12, 16; cells of 256 pixels, each view orthographic and framed on the sphere "
        "round the tree's box) from the directions of a hemi-octahedral grid, and draw each tree "
        "as one camera-facing square showing the cell of the view direction (On), or the three "
        "nearest cells blended by their barycentric weights in one pass over three texture units, "
        "the alpha test cutting the blended coverage (Onm). The **dynamic** rows "
        "(`src/dynamic/`) bake each tree again, in perspective from where the eye stands and at "
        "the size it shows on screen, whenever the eye has turned past 2, 5 or 10 degrees about "
        "it or its distance has changed by a factor of 1.5, at most 8 bakes a frame, nearest "
        "trees first (D2, D5, D10). Between two measured views of the walk the eye is walked at "
        "0.05 units a frame, one update a frame, so the pictures lag as they would for a viewer "
        "walking the path. In the orbit each view updates the pictures once: its views are 15 "
        "degrees of azimuth apart, which at 60 and 75 degrees of elevation is a turn of less "
        "than 10 and 5 degrees, so there D10 and D5 keep the previous view's picture.\n")
    filas = []
    if "O12" in total:
        peor_e = min(elevaciones, key=lambda e: por_elevacion[("O12", e)][0])
        v = por_elevacion[("O12", peor_e)][0]
        modos = [t for t in total if es_modo(t)]
        mejor_modo_90 = max(modos, key=lambda t: por_elevacion[(t, 90)][0]) if 90 in elevaciones else None
        texto = "lowest mean IoU %s at %d degrees; straight down %s" % (
            f3(v), peor_e, f3(por_elevacion[("O12", 90)][0]) if 90 in elevaciones else "?")
        if mejor_modo_90:
            texto += " (best of the eight ways there: %s, %s)" % (
                mejor_modo_90, f3(por_elevacion[(mejor_modo_90, 90)][0]))
        filas.append(["Octahedral N = 12, nearest cell: IoU at least 0.9 at every elevation of the orbit",
                      texto, "met" if v >= 0.9 else "not met, short by %s" % f3(0.9 - v)])
    if "O12m" in total and "O12" in total:
        mejor = [e for e in elevaciones if por_elevacion[("O12m", e)][0] > por_elevacion[("O12", e)][0]]
        ganancia = [por_elevacion[("O12m", e)][0] - por_elevacion[("O12", e)][0] for e in elevaciones]
        filas.append(["Octahedral N = 12, blended: better still",
                      "better at %d of %d elevations, by %s to %s; over all views %s against %s" % (
                          len(mejor), len(elevaciones), f3(min(ganancia)), f3(max(ganancia)),
                          f3(total["O12m"][0]), f3(total["O12"][0])),
                      "met" if len(mejor) == len(elevaciones) else "not met at %d elevations" % (
                          len(elevaciones) - len(mejor))])
    refrescos = {d["tecnica"]: d for d in dinamicas}
    # The walk is judged over the steps whose truth shows a tree: a step that looks out of the
    # field at nothing tests no picture.
    paseo_arboles = lambda t, col: [float(f[col]) for f in medidas if f["grupo"] == "paseo"
                                    and f["tecnica"] == t and int(f["pixeles_verdad"]) > 0]
    if ("D5", "paseo") in por_grupo:
        v = media(paseo_arboles("D5", "iou_fina"))
        r = refrescos.get("D5")
        texto = "mean supersampled coverage IoU %s over the %d steps that see trees (pixel IoU %s, F-score %s)" % (
            f3(v), len(paseo_arboles("D5", "iou_fina")), f3(media(paseo_arboles("D5", "iou"))),
            f3(media(paseo_arboles("D5", "f_silueta"))))
        if r:
            texto += "; %s bakes a frame on average, at most %s" % (r["por_fotograma"], r["maximo"])
        filas.append(["Dynamic, 5 degrees: supersampled coverage IoU at least 0.95 in the walk", texto,
                      "met" if v >= 0.95 else "not met, short by %s" % f3(0.95 - v)])
    mayor = max(campos)
    for t in ("O12", "O12m"):
        if t in tiempos and mayor in tiempos[t]:
            # Judged on processor time, as the cost table is; the frame's wall time beside it.
            ms, verdad = tiempos[t][mayor][1], tiempos["verdad"][mayor][1]
            filas.append(["Cost, %s: %d trees at no more than a tenth of the true trees' frame" % (t, mayor),
                          "%.1f processor ms against %.1f: %.3f of it (wall %.1f ms against %.1f)" % (
                              ms, verdad, ms / verdad, tiempos[t][mayor][0], tiempos["verdad"][mayor][0]),
                          "met" if ms <= verdad / 10 else "not met, %.1f times the goal" % (ms / (verdad / 10))])
    md.append(tabla(["goal", "measured", "verdict"], filas) + "\n")

    # The walk without the steps that look at nothing, and what a smaller lag gives.
    vacios = {f["paso"] for f in medidas if f["grupo"] == "paseo" and int(f["pixeles_verdad"]) == 0}
    if ("D5", "paseo") in por_grupo:
        md.append(
            "\nThe walk's %d steps that look out of the field at nothing are left out of its "
            "means; over the %d steps that see trees the supersampled coverage IoU is D5 %s, D2 "
            "%s, D10 %s, O12 %s (pixel IoU D5 %s).\n" % (
                len(vacios), len(paseo_arboles("D5", "iou_fina")),
                f3(media(paseo_arboles("D5", "iou_fina"))), f3(media(paseo_arboles("D2", "iou_fina"))),
                f3(media(paseo_arboles("D10", "iou_fina"))), f3(media(paseo_arboles("O12", "iou_fina"))),
                f3(media(paseo_arboles("D5", "iou")))))
    if "O12m" in tiempos and "O12" in tiempos and mayor in tiempos["O12m"]:
        md.append(
            "\nThe blend's cost: each pixel of its square samples three texels of the atlas and "
            "combines them, on a disc of 30 triangles; on the software renderer that makes O12m "
            "%.1f times as dear as O12 for %d trees. The nearest cell is the one that meets the "
            "goal of a tenth.\n" % (tiempos["O12m"][mayor][1] / tiempos["O12"][mayor][1], mayor))

    # Why, in figures: what a picture baked from the very view reaches, and the walk step by step.
    if ("D2", "orbita") in por_grupo and ("O12", "orbita") in por_grupo:
        md.append(
            "\nThe ceiling, up close: in the orbit every dynamic picture is baked from the very "
            "view being measured, at the size the tree shows, and reaches a mean pixel IoU of "
            "%s (D2); its loss is one-pixel fringes (its one-pixel-tolerant F-score is %s), "
            "a picture resampled onto a square and cut at half alpha moving the crown's edge by "
            "a pixel. The leaves themselves are 8 to 26 pixels across at this distance. The "
            "octahedral cells fall far lower for two reasons that the cell's resolution does not "
            "touch (512-pixel cells change nothing): each cell is an orthographic picture, while "
            "the camera 4.5 units away sees the crown in perspective, the near leaves larger and "
            "the far ones smaller and displaced; and the grid's angle step, the turn between the "
            "view and the nearest cell's direction (up to about %d degrees for N = 12), which "
            "moves every leaf that does not lie on the view's axis. O12 reaches %s in the orbit, "
            "O16 %s, O8 %s (pixel IoU).\n" % (
                f3(por_grupo[("D2", "orbita")][0]),
                f3(media([float(f["f_silueta"]) for f in medidas
                          if f["grupo"] == "orbita" and f["tecnica"] == "D2"])),
                round(127 / 12),
                f3(por_grupo[("O12", "orbita")][0]),
                f3(por_grupo[("O16", "orbita")][0]) if ("O16", "orbita") in por_grupo else "?",
                f3(por_grupo[("O8", "orbita")][0]) if ("O8", "orbita") in por_grupo else "?"))
    pasos = defaultdict(dict)
    for f in medidas:
        if f["grupo"] == "paseo":
            pasos[int(f["paso"])][f["tecnica"]] = float(f["iou"])
    mostradas = [t for t in ("C3", "O12", "O12m", "D2", "D5", "D10") if t in total]
    if pasos:
        md.append(
            "\nThe walk step by step (pixel IoU). The steps that look out of the field at nothing "
            "are left out; where a tree stands within reach of the eye (the corridors pass one unit "
            "from the trunks, inside the sphere round the crown: steps 8, 15, 19, 20) no flat "
            "picture can stand in for it, and a dynamic bake from inside the sphere falls back to "
            "an orthographic one. Elsewhere the dynamic pictures lose to the ceiling above and to "
            "their lag: a picture serves until the view has turned past the threshold, and with "
            "8 bakes a frame the farther of many stale trees wait their turn; D2 pays for its "
            "smaller lag with more bakes (below).\n")
        md.append(tabla(["step"] + mostradas,
                        [[p] + [f3(pasos[p][t]) for t in mostradas] for p in sorted(pasos)]) + "\n")
    if dinamicas:
        md.append("\nBakes of the dynamic rows in the walk:\n")
        md.append(tabla(["technique", "threshold (degrees)", "frames", "bakes", "bakes a frame",
                         "most in a frame"],
                        [[d["tecnica"], d["umbral"], d["fotogramas"], d["refrescos"],
                          d["por_fotograma"], d["maximo"]] for d in dinamicas]) + "\n")
    return md

TITULO_BOSQUE = "## The forest against the true trees"
PARTES_BOSQUE = [("paseo", "walk at eye level"), ("subida", "rise, turning 45 degrees down"),
                 ("vuelo", "flight at 120 units, 45 degrees down")]
# The goals: coverage IoU on every frame at eye level and looking down (the rise and the flight),
# and the forest's change from frame to frame against the truth's.
OBJETIVO_NIVEL, OBJETIVO_ABAJO, OBJETIVO_SALTOS = 0.95, 0.90, 1.5


def lee_ajustes(ruta):
    """{key: value} of a two-column TSV of keys and values."""
    return {f["clave"]: f["valor"] for f in lee_tsv(ruta)}


def veredicto_minimo(valores, objetivo):
    """Met, or by how much the least value falls short and at how many values."""
    if not valores:
        return "not measured"
    bajo = [v for v in valores if v < objetivo]
    if not bajo:
        return "met"
    return "**not met**: short by %.3f at worst, %d of %d frames below" % (
        objetivo - min(valores), len(bajo), len(valores))


def seccion_bosque(figuras, carpeta):
    """The forest's section, from the laboratory's forest figures, with its strips copied into
    carpeta; [] when the run did not measure the forest."""
    rutas = [os.path.join(figuras, n) for n in ("bosque.tsv", "saltos.tsv", "bosque_ajustes.tsv")]
    if not all(os.path.exists(r) for r in rutas):
        return []
    fotogramas, saltos, ajustes = lee_tsv(rutas[0]), lee_tsv(rutas[1]), lee_ajustes(rutas[2])
    f3 = lambda x: "–" if x != x else "%.3f" % x
    entero = lambda clave: int(float(ajustes[clave]))
    iou = lambda partes: [float(f["iou_fina"]) for f in fotogramas if f["parte"] in partes]
    md = [TITULO_BOSQUE + "\n"]
    md.append(
        "The forest (`Impostores::forest`, `docs/bosque.md`) of %s trees on a land of %s units a "
        "side, as `examples/bosque` draws it, against the truth: the same forest with every tree "
        "in view within the distance limit (%s units) drawn as the true 3D tree. The forest's "
        "band ends: true trees to %s units, octahedral views to %s, one picture per kind to %s, "
        "points to the limit, cross-faded over %s units. At %d frames from the path's start to "
        "its end both are drawn at %d by %d samples a pixel, the trees alone over the background, "
        "and compared as a single tree is (the ground is the same in both and left out): "
        "**coverage IoU** (sum of the lesser coverage over sum of the greater, over the whole "
        "frame) and colour RMS where either covers. **Popping**: along %d runs of %d consecutive "
        "frames at the example's pace (the path in %d frames), spread along the path, each frame "
        "is drawn as a viewer sees it (ground, fog) and its mean change from the frame before "
        "(every channel's absolute difference, 0 to 1) is taken for the forest and for the "
        "truth; the truth's change is the motion itself, the forest's beyond it is trees "
        "changing band or view at once.\n" % (
            "{:,}".format(entero("arboles")), ajustes["lado"], ajustes["limite"], ajustes["fin_3d"],
            ajustes["fin_octaedrica"], ajustes["fin_foto"], ajustes["fundido"], len(fotogramas),
            entero("k"), entero("k"), entero("rachas"), entero("fotogramas_racha"),
            entero("frames_camino")))
    media_bosque = media([float(f["cambio_bosque"]) for f in saltos])
    media_verdad = media([float(f["cambio_verdad"]) for f in saltos])
    razon = media_bosque / media_verdad if media_verdad > 0 else float("nan")
    filas = [
        ["coverage IoU at least %.2f on every frame of the walk at eye level" % OBJETIVO_NIVEL,
         "least %s, mean %s over %d frames" % (f3(min(iou(["paseo"]) or [float("nan")])),
                                               f3(media(iou(["paseo"]))), len(iou(["paseo"]))),
         veredicto_minimo(iou(["paseo"]), OBJETIVO_NIVEL)],
        ["coverage IoU at least %.2f on every frame looking down (the rise and the flight)"
         % OBJETIVO_ABAJO,
         "least %s, mean %s over %d frames" % (
             f3(min(iou(["subida", "vuelo"]) or [float("nan")])),
             f3(media(iou(["subida", "vuelo"]))), len(iou(["subida", "vuelo"]))),
         veredicto_minimo(iou(["subida", "vuelo"]), OBJETIVO_ABAJO)],
        ["popping: the forest's mean change from frame to frame at most %.1f times the truth's"
         % OBJETIVO_SALTOS,
         "%.5f against %.5f: %s times" % (media_bosque, media_verdad, "%.2f" % razon),
         "met" if razon <= OBJETIVO_SALTOS else "**not met**: %.2f times the goal" % (
             razon / OBJETIVO_SALTOS)],
    ]
    md.append(tabla(["goal", "measured", "verdict"], filas) + "\n")
    bajos = [f for f in fotogramas if f["parte"] != "paseo" and float(f["iou_fina"]) < OBJETIVO_ABAJO]
    if bajos and all(int(f["arboles_3d"]) == 0 for f in bajos):
        md.append("\nThe frames looking down below %.2f hold no true tree: every tree there is an "
                  "octahedral view seen from above, and the trees seldom cover each other, so the "
                  "frame is as good as the atlas's views from that direction (`docs/bosque.md`, "
                  "band ends).\n" % OBJETIVO_ABAJO)

    md.append("\nFrame by frame (trees in view by band in the forest; the truth draws them all "
              "as true trees):\n")
    md.append(tabla(
        ["frame", "t", "part", "eye x, height", "share of the frame the true trees cover",
         "3D", "octahedral", "picture", "points", "coverage IoU", "colour RMS"],
        [[f["fotograma"], "%.3f" % float(f["t"]), f["parte"],
          "%.0f, %.1f" % (float(f["ojo_x"]), float(f["ojo_y"])),
          "%.3f" % float(f["cobertura_verdad"]), f["arboles_3d"], f["arboles_octaedricos"],
          f["arboles_foto"], f["arboles_puntos"], f3(float(f["iou_fina"])),
          f3(float(f["error_rms_fina"]))] for f in fotogramas]) + "\n")

    md.append("\nPopping by part of the path (mean change of the pixels from one frame to the "
              "next, 0 to 1):\n")
    filas = []
    for clave, nombre in PARTES_BOSQUE:
        g = [f for f in saltos if f["parte"] == clave]
        if not g:
            continue
        b = media([float(f["cambio_bosque"]) for f in g])
        v = media([float(f["cambio_verdad"]) for f in g])
        filas.append([nombre, len(g), "%.5f" % b, "%.5f" % v,
                      "%.2f" % (b / v) if v > 0 else "–", "%.5f" % (b - v)])
    md.append(tabla(["part", "pairs of frames", "forest", "truth", "forest / truth",
                     "forest - truth"], filas) + "\n")
    if saltos:
        peor = max(saltos, key=lambda f: float(f["cambio_bosque"]) - float(f["cambio_verdad"]))
        md.append(
            "\nThe truth's own change holds the shimmer of its leaves, a pixel or two wide, which "
            "the forest's filtered pictures smooth, so the forest can change less than the truth "
            "while a few trees still pop. The largest excess of the forest's change over the "
            "truth's in one pair of frames: %.5f (run %s, frame %s, %s).\n" % (
                float(peor["cambio_bosque"]) - float(peor["cambio_verdad"]), peor["racha"],
                peor["fotograma"], peor["parte"]))

    tiras = sorted(glob.glob(os.path.join(figuras, "imagenes", "bosque_*.png")))
    if tiras:
        md.append("\nTruth | forest | where the coverage differs (red: covered by the true trees "
                  "only, blue: by the forest only, grey: by both), the trees alone:\n")
    por_numero = {int(f["fotograma"]): f for f in fotogramas}
    for ruta in tiras:
        nombre = os.path.basename(ruta)
        shutil.copy(ruta, os.path.join(carpeta, nombre))
        numero = int(re.sub(r"\D", "", nombre))
        f = por_numero.get(numero)
        leyenda = "frame %d, t %.3f, %s: coverage IoU %s" % (
            numero, float(f["t"]), f["parte"], f3(float(f["iou_fina"]))) if f else nombre
        md.append("**%s**\n\n![%s](calidad/%s)\n" % (leyenda, nombre[:-4], nombre))

    md.append(
        "\nThis part took %s s (%s s of processor time) on %d cores, load average %s before it "
        "and %s after.\n" % (ajustes["segundos"], ajustes["segundos_proceso"], os.cpu_count() or 0,
                               ajustes["carga_antes"], ajustes["carga_despues"]))
    return md


def reescribe_seccion(docs, titulo, seccion, antes_de):
    """Writes one section again in the existing report, the rest left as it is: in place of the
    old section (from its title to the next), or, when there was none, before the section titled
    antes_de (before the machine's when that is missing too)."""
    ruta = os.path.join(docs, "calidad.md")
    with open(ruta) as f:
        lineas = f.read().split("\n")
    nueva = "\n".join(seccion).split("\n")
    if titulo in lineas:
        inicio = lineas.index(titulo)
        fin = next((i for i in range(inicio + 1, len(lineas)) if lineas[i].startswith("## ")),
                   len(lineas))
    else:
        inicio = fin = next((i for i, l in enumerate(lineas) if l == antes_de),
                            next((i for i, l in enumerate(lineas) if l == "## Machine"),
                                 len(lineas)))
    temporal = ruta + ".nuevo"
    with open(temporal, "w") as f:
        f.write("\n".join(lineas[:inicio] + nueva + lineas[fin:]))
    os.replace(temporal, ruta)


def reescribe_seccion_bosque(figuras, docs):
    """Writes the forest's section again in the existing report (after `laboratorio DIR
    --bosque`), the rest left as it is."""
    carpeta = os.path.join(docs, "calidad")
    os.makedirs(carpeta, exist_ok=True)
    seccion = seccion_bosque(figuras, carpeta)
    if not seccion:
        sys.exit("informe_calidad.py: %s holds no figures of the forest (bosque.tsv, saltos.tsv, "
                 "bosque_ajustes.tsv)" % figuras)
    reescribe_seccion(docs, TITULO_BOSQUE, seccion, "## Machine")


def reescribe_seccion_luz(figuras, docs):
    """Writes the relit section again in the existing report (after `laboratorio DIR --luz`),
    the rest left as it is; before the summary by technique when the page had none."""
    seccion = seccion_luz(figuras, carga_maquina.lee_cargas(figuras))
    if not seccion:
        sys.exit("informe_calidad.py: %s holds no figures of the circling light (luz.tsv with a "
                 "relit row and its pre-lit one)" % figuras)
    reescribe_seccion(docs, TITULO_LUZ, seccion, "## Summary by technique")


def es_modo(t):
    """Whether the row is one of the eight ways as the demonstration draws them (C0 to C7)."""
    return re.fullmatch(r"C[0-9]", t) is not None


TITULO_LUZ = "## Relit impostors under a moving light"


def seccion_luz(figuras, carga):
    """The relit rows against their pre-lit ones under the circling light, with the goals; no
    lines when the run wrote no luz.tsv (a run before the relit rows, or --vistas, --rapido)."""
    ruta = os.path.join(figuras, "luz.tsv")
    if not os.path.exists(ruta):
        return []
    luz = lee_tsv(ruta)
    ruta_coste = os.path.join(figuras, "coste_luz.tsv")
    coste = lee_tsv(ruta_coste) if os.path.exists(ruta_coste) else []
    ms = {(f["tecnica"], int(f["arboles"])): float(f["ms_cpu"]) for f in coste}
    campos = sorted({a for _, a in ms})
    presentes = {f["tecnica"] for f in luz}
    parejas = [p for p in PAREJAS_LUZ if p[0] in presentes and p[1] in presentes]
    if not parejas:
        return []
    f3 = lambda x: "–" if x != x else "%.3f" % x
    posiciones = len({f["luz"] for f in luz})
    vistas = len({(f["tipo"], f["elevacion"], f["azimut"]) for f in luz})

    def medias(t):
        filas = [f for f in luz if f["tecnica"] == t]
        comun = [float(f["error_rms_comun"]) for f in filas if float(f["iou"]) > 0]
        return media([float(f["iou"]) for f in filas]), media(comun), max(comun or [float("nan")])

    def mejor_luz(t):
        """The lowest of the light positions' mean RMS where both cover: for a pre-lit row, the
        position nearest the light its pictures were baked under."""
        por_luz = defaultdict(list)
        for f in luz:
            if f["tecnica"] == t and float(f["iou"]) > 0:
                por_luz[f["luz"]].append(float(f["error_rms_comun"]))
        return min((media(v) for v in por_luz.values()), default=float("nan"))

    md = [TITULO_LUZ + "\n"]
    md.append(
        "Pre-lit pictures keep the light they were baked under; the relit rows are baked as "
        "albedo and normals and lit again per texel by the scene's light (`Reiluminado`, the "
        "DOT3 combiner). Each pre-lit row beside its relit one, under %d positions of the light "
        "circling 45 degrees up, from %d orbit views (three kinds, elevations 0, 30, 60, four "
        "azimuths). The colour is compared where both the truth and the row cover a pixel, so "
        "that it measures the light and not the silhouette. The goals: the relit row's RMS at "
        "most %s of the pre-lit row's, and its processor time at most %s times the pre-lit "
        "row's.\n" % (posiciones, vistas, RAZON_RMS_LUZ, RAZON_COSTE_LUZ))
    filas = []
    for pre, re_ in parejas:
        iou_p, rms_p, peor_p = medias(pre)
        iou_r, rms_r, peor_r = medias(re_)
        razon = rms_r / rms_p if rms_p > 0 else float("nan")
        if razon <= RAZON_RMS_LUZ:
            veredicto = "met, by %s (RMS %s under the goal %s)" % (
                f3(RAZON_RMS_LUZ - razon), f3(RAZON_RMS_LUZ * rms_p - rms_r), f3(RAZON_RMS_LUZ * rms_p))
        else:
            veredicto = "not met, by %s (RMS %s over the goal %s)" % (
                f3(razon - RAZON_RMS_LUZ), f3(rms_r - RAZON_RMS_LUZ * rms_p), f3(RAZON_RMS_LUZ * rms_p))
        filas.append(["%s against %s (%s)" % (re_, pre, QUE_REILUMINA.get(re_, "relit")),
                      f3(iou_p), f3(iou_r), f3(rms_p), f3(rms_r), f3(peor_r), f3(razon), veredicto,
                      f3(mejor_luz(pre))])
    md.append(tabla(["relit against pre-lit", "IoU pre-lit", "IoU relit", "RMS where both cover, "
                     "pre-lit", "relit", "relit, worst view", "ratio", "goal: ratio at most %s"
                     % RAZON_RMS_LUZ, "pre-lit at its best light position"], filas) + "\n")
    md.append(
        "\nThe last column is the pre-lit row's RMS at the light position where it does best, "
        "the one nearest the light its pictures were baked under: there the pre-lit picture's "
        "light is right, and what is left is where a flat picture's texels differ from the true "
        "crown's at the same pixel (the leaves' parallax, the filtering, the specular part of the "
        "trees' material, which the relit drawing leaves out). A relit row that follows the light "
        "keeps about that error at every position, so its RMS cannot fall far below that column, "
        "and the goal of half the pre-lit mean lies below it wherever the column is above half "
        "the pre-lit mean.\n")
    if campos:
        filas = []
        for pre, re_ in parejas:
            for a in campos:
                if (pre, a) not in ms or (re_, a) not in ms:
                    continue
                razon = ms[(re_, a)] / ms[(pre, a)]
                if razon <= RAZON_COSTE_LUZ:
                    veredicto = "met, by %.2f" % (RAZON_COSTE_LUZ - razon)
                elif carga.ocupada():
                    veredicto = "%s; %.2f over the goal as measured" % (
                        carga_maquina.no_medido(carga), razon - RAZON_COSTE_LUZ)
                else:
                    veredicto = "not met, by %.2f" % (razon - RAZON_COSTE_LUZ)
                filas.append([re_, pre, a, "%.1f" % ms[(pre, a)], "%.1f" % ms[(re_, a)],
                              "%.2f" % razon, veredicto])
        md.append("\nCost under the fixed light, processor ms a frame, the least of the rounds:\n")
        md.append(tabla(["relit", "pre-lit", "trees", "pre-lit ms", "relit ms", "ratio",
                         "goal: ratio at most %s" % RAZON_COSTE_LUZ], filas) + "\n")
        md.append("\n%s\n" % carga.texto())
    if ("O12m", "O12rm") in parejas:
        md.append(
            "\nThe relit blend lights the blend of the three cells' normals, which the atlas "
            "keeps in the model's frame so that one light serves all three; the DOT3 being "
            "linear, that is the blend of the three relit cells but where one of them faces away "
            "from the light (the clamp at 0). Its albedo is the heaviest cell's: the fixed "
            "pipeline carries one running colour from unit to unit, which cannot hold the "
            "blended albedo and the light's term at once.\n")
    return md


def cpu():
    try:
        with open("/proc/cpuinfo") as f:
            for linea in f:
                if linea.startswith("model name"):
                    return linea.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "?"


def main():
    figuras, docs = sys.argv[1], sys.argv[2]
    carpeta = os.path.join(docs, "calidad")
    os.makedirs(carpeta, exist_ok=True)
    todas = lee_tsv(os.path.join(figuras, "medidas.tsv"))
    # The orbit at its usual distance (the tree about 260 pixels tall) is the one the tables by
    # elevation, kind and technique describe; the farther orbits feed the switch table.
    medidas = [f for f in todas if (f["grupo"] != "orbita" or float(f["alto"]) == ALTO_USUAL)
               and (f["grupo"] != "paseo" or int(f["pixeles_verdad"]) > 0)]
    coste = lee_tsv(os.path.join(figuras, "coste.tsv"))
    filas_tecnicas = lee_tsv(os.path.join(figuras, "tecnicas.tsv"))
    tecnicas = [f["tecnica"] for f in filas_tecnicas if f["tecnica"] != "verdad"]
    elevaciones = sorted({int(float(f["elevacion"])) for f in medidas if f["grupo"] == "orbita"})
    orbita = [f for f in medidas if f["grupo"] == "orbita"]

    total = resumen(medidas, lambda f: f["tecnica"])
    por_grupo = resumen(medidas, lambda f: (f["tecnica"], f["grupo"]))
    por_elevacion = resumen(orbita, lambda f: (f["tecnica"], int(float(f["elevacion"]))))
    por_tipo = resumen(orbita, lambda f: (f["tecnica"], int(f["tipo"])))
    vistas = {g: len({(f["tipo"], f["elevacion"], f["azimut"], f["paso"]) for f in medidas
                      if f["grupo"] == g}) for g in GRUPOS}

    tiempos = defaultdict(dict)
    for f in coste:
        tiempos[f["tecnica"]][int(f["arboles"])] = (float(f["ms_frame"]), float(f["ms_cpu"]))
    campos = sorted({int(f["arboles"]) for f in coste})
    campo_grafico = 576 if 576 in campos else campos[-1]

    grafico_elevacion(por_elevacion, tecnicas, elevaciones, os.path.join(carpeta, "error_elevacion.png"))
    grafico_coste([(t, tiempos[t][campo_grafico][1], total[t][0]) for t in tecnicas]
                  + [("verdad", tiempos["verdad"][campo_grafico][1], 1.0)],
                  campo_grafico, os.path.join(carpeta, "error_coste.png"))
    imagenes = os.path.join(figuras, "imagenes")
    for nombre in ["arboles.png"] + ["tira_%s.png" % n for n, _ in TIRAS] + [
            "arbol_%d_%s.png" % (k, v) for k in (1, 2, 3) for v in ("lado", "arriba")]:
        shutil.copy(os.path.join(imagenes, nombre), os.path.join(carpeta, nombre))

    # Best and worst by elevation, on the silhouette; ways within 0.005 of each other share a place.
    mejor_peor = []
    for e in elevaciones:
        iou = {t: por_elevacion[(t, e)][0] for t in tecnicas}
        alto, bajo = max(iou.values()), min(iou.values())
        mejores = ", ".join(t for t in tecnicas if iou[t] >= alto - 0.005)
        peores = ", ".join(t for t in tecnicas if iou[t] <= bajo + 0.005)
        mejor_peor.append((e, mejores, alto, peores, bajo))
    mejor = max(tecnicas, key=lambda t: total[t][0])
    peor = min(tecnicas, key=lambda t: total[t][0])
    # Processor time: the machine may be shared, and the renderer works in the drawing thread.
    mas_caro = max(tecnicas, key=lambda t: tiempos[t][campo_grafico][1])
    mas_barato = min(tecnicas, key=lambda t: tiempos[t][campo_grafico][1])
    verdad_ms = tiempos["verdad"][campo_grafico][1]
    # A mean over no views (no shared pixel at any of them) is shown as a dash.
    f3 = lambda x: "–" if x != x else "%.3f" % x
    f1 = lambda x: "%.1f" % x

    md = []
    md.append("# Quality of the impostors against the true trees\n")
    md.append(
        "How far each of the demonstration's eight ways of standing a picture in for a tree is from "
        "the tree itself, view by view, and what each costs. The laboratory (`tools/laboratorio/`) "
        "grows the three true 3D trees (`src/models/`), bakes their side and top pictures with the "
        "baker (`src/baking/`, 256 by 256, under the demonstration's light) and draws each view "
        "twice: with the true trees and with each way, through the framework's drawing of the "
        "ways (`src/impostors/Modos_Arbol.cpp`, which the demonstration draws with too) under the "
        "demonstration's light, material and fog. "
        "`scripts/calidad.sh` runs it and writes this page.\n")
    md.append("## The trees\n")
    md.append("![The three true trees](calidad/arboles.png)\n")
    md.append(
        "The broad-leaved tree, the fir and the birch, %s triangles per tree on average (leaves "
        "are alpha-tested quads of one leaf picture tinted by each kind's material). The baked "
        "pictures the eight ways draw: side views "
        "![](calidad/arbol_1_lado.png) ![](calidad/arbol_2_lado.png) ![](calidad/arbol_3_lado.png)"
        " and top views "
        "![](calidad/arbol_1_arriba.png) ![](calidad/arbol_2_arriba.png) ![](calidad/arbol_3_arriba.png)\n"
        % f1(float(filas_tecnicas[0]["triangulos"])))
    md.append("## How it is measured\n")
    md.append(
        "- Views: %d orbit views (one tree of each kind, elevations %s degrees, 24 azimuths, "
        "camera 4.5 units from the tree's centre), the same %d with the scene rolled 30 degrees "
        "about its z axis (the frame controller's scene rotation), and %d steps of a walk at eye "
        "height (0.4 above the ground) along the 6 by 6 field's two middle corridors. Window 640 "
        "by 480, the framework's projection, the demonstration's fog and light (fixed at "
        "(-4, 4, 4); modes 6 and 7 face it).\n"
        "- Coverage of each picture is read without destination alpha: every view is drawn over "
        "black and over white and the difference gives the coverage (the baker's method).\n"
        "- Silhouette, the measure the goals are judged on: **supersampled coverage IoU**. Each "
        "view is drawn again at k times the resolution (k = 4, and k = 8 where the tree is "
        "under 64 pixels tall), tile by tile with the projection narrowed to a k-th of the "
        "window, and each pixel's coverage is its share of the k by k samples; the measure is "
        "the sum over the pixels of the lesser coverage over the sum of the greater. It asks "
        "how much of each pixel the tree covers, which is what a viewer sees of a small tree; "
        "beside it the **one-pixel-tolerant F-score** of the silhouettes (the harmonic mean of "
        "the shares of each silhouette's pixels within one pixel of the other's), which forgives "
        "the one-pixel fringes that any resampled picture has. Pixel IoU (whether each pixel's "
        "centre falls in the tree) is kept as a diagnostic: with distance it stops measuring "
        "shape and measures how texels line up with pixels. The rolled orbit is measured by "
        "pixel IoU alone.\n"
        "- Pixel IoU: intersection over union of the truth's and the technique's coverage at the "
        "window's pixels (1 is the same silhouette, 0 no overlap). The walk's means leave out "
        "the steps whose true picture shows no tree.\n"
        "- Colour: on the supersampled pictures, the root mean square difference of the "
        "pixels' colours over the background where either covers something (summary table); "
        "at the pixels, the root mean square difference of red, green and blue (0 to 1) over the union of "
        "the two coverages, a pixel that one of them leaves uncovered taking the background grey "
        "0.7 there; and the same over the intersection alone, the colour where both draw the "
        "tree (lighting, filtering), without the silhouette's share. The measures are "
        "pixel-exact, so the parallax between the depth of the true crown and the flat picture "
        "shows even in the view the picture was baked from.\n"
        "- Cost: the least frame time up to `glFinish` and the least processor time of the "
        "process over several frames (20, 8 and 4, after one not counted, in three rounds that "
        "take turns through the techniques), on Mesa's software "
        "renderer rasterising in the drawing thread (as the program runs), for square fields of "
        "%s trees seen whole from above one side. On a shared machine a frame only takes longer "
        "than its own work, so the least is the figure that repeats.\n"
        % (vistas["orbita"], ", ".join(str(e) for e in elevaciones), vistas["girada"],
           vistas["paseo"], ", ".join(str(c) for c in campos)))

    md.append("## Findings\n")
    md.append(
        "Over all %d views the best silhouette is **%s** (mean IoU %s, colour RMS %s) and the worst "
        "**%s** (mean IoU %s, colour RMS %s). Best and worst way at each elevation of the orbit "
        "(mean IoU):\n" % (sum(vistas.values()), mejor, f3(total[mejor][0]), f3(total[mejor][2]),
                          peor, f3(total[peor][0]), f3(total[peor][2])))
    md.append(tabla(["elevation", "best", "IoU", "worst", "IoU", "difference"],
                    [(e, b, f3(bi), w, f3(wi), f3(bi - wi)) for e, b, bi, w, wi in mejor_peor])
              + "\n")
    md.append(
        "\nCost, %d trees: a frame of the true trees takes %s ms of processor time; the ways "
        "from %s ms (%s) to %s ms (%s), that is %s to %s times less than the truth.\n"
        % (campo_grafico, f1(verdad_ms), f1(tiempos[mas_barato][campo_grafico][1]), mas_barato,
           f1(tiempos[mas_caro][campo_grafico][1]), mas_caro,
           f1(verdad_ms / tiempos[mas_caro][campo_grafico][1]),
           f1(verdad_ms / tiempos[mas_barato][campo_grafico][1])))

    ruta_dinamicas = os.path.join(figuras, "dinamicas.tsv")
    dinamicas = lee_tsv(ruta_dinamicas) if os.path.exists(ruta_dinamicas) else []
    md += objetivos(medidas, total, por_grupo, por_elevacion, elevaciones, tiempos, campos,
                    dinamicas)
    md += seccion_luz(figuras, carga_maquina.lee_cargas(figuras))

    fina, puntuacion = fina_por_alto(todas)
    alto_real = {}
    for a in ALTOS:
        v = [int(f["alto_verdad"]) for f in todas if f["grupo"] == "orbita"
             and int(float(f["alto"])) == a and f["tecnica"] == tecnicas[0] and float(f["elevacion"]) == 0]
        if v:
            alto_real[a] = "%d–%d" % (min(v), max(v))
    texto_cambio, cambio = tabla_cambio(fina, puntuacion, tecnicas, elevaciones, alto_real)
    grafico_alto(fina, tecnicas, elevaciones, os.path.join(carpeta, "calidad_alto.png"))
    md.append("## Where each technique will do: the switch table\n")
    md.append(
        "The orbit measured again with the camera farther away, at the distances where each "
        "kind's tree (its vertices' height) is 128, 64 and 32 pixels tall on screen, beside the "
        "usual 4.5 units (about 260 pixels); fog is left off at those distances, where it would "
        "paint the tree over. Each cell: the **supersampled coverage IoU** of the worst "
        "elevation (the mean over azimuths and kinds at each elevation, the lowest of them), "
        "with the one-pixel-tolerant F-score of that elevation's means in brackets; the columns' "
        "brackets give the true tree's height in rows, level, over the three kinds. The last two "
        "columns are the switch table a forest picks its bands from: the heights on screen at "
        "which the technique reaches 0.90 and 0.95 at every elevation, nearest first. The "
        "octahedral rows gain as the tree shrinks (the grid's angle step and the orthographic "
        "cells move the leaves by fewer pixels); the dynamic rows lose, since each picture is "
        "baked at the size the tree shows and the supersampled measure sees it magnified.\n")
    md.append(texto_cambio + "\n")
    md.append("![Quality against height on screen](calidad/calidad_alto.png)\n")
    md.append(
        "\nThe better atlases (`c_atlas_octaedrico` with its options): views about the crown "
        "(the vertices' centroid, about 0.3 above the box's centre) framed on the sphere fitted "
        "to the vertices rather than the box's, mipmap levels that stop at one texel a cell, and "
        "squares trimmed to each cell's covered rectangle; O32c has 32 by 32 orthographic cells "
        "of 64 pixels, O32p 32 by 32 cells of 128 pixels baked in perspective from the distance "
        "where the tree is 128 pixels tall, O48p the same with 48 by 48 cells (a finer angle "
        "step), O32g with cells of 256 pixels (finer pictures), and O48l 48 by 48 cells of 128 "
        "pixels baked from where the tree is 32 pixels tall, for the small bands. Texture memory "
        "per tree kind, "
        "mipmaps included:\n")
    bytes_tecnica = {f["tecnica"]: float(f["bytes_textura"]) for f in filas_tecnicas}
    md.append(tabla(["technique", "MiB per kind"],
                    [[t, "%.1f" % (bytes_tecnica[t] / 3 / 2 ** 20)] for t in tecnicas
                     if t.startswith("O")]) + "\n")
    octaedricas = [t for t in tecnicas if t.startswith("O") and t.endswith(("m", "c", "p", "g", "l"))]
    for a, u in ((64, 0.90), (32, 0.95), (128, 0.90)):
        if not octaedricas:
            break
        mejor = max(octaedricas, key=lambda t: peor_elevacion(fina, t, a, elevaciones))
        v = peor_elevacion(fina, mejor, a, elevaciones)
        md.append("- Octahedral, blended, at %d pixels: best %s, %s at the worst elevation; the "
                  "goal %.2f is %s.\n" % (a, mejor, f3(v), u, "met" if v >= u else
                                           "missed by %s" % f3(u - v)))

    md.append("## Summary by technique\n")
    md.append(
        "Supersampled coverage IoU, its colour RMS and the F-score are over the orbit at 4.5 "
        "units and the walk (the rolled orbit is not supersampled); the pixel figures over every "
        "view.\n")
    cab = ["technique", "what it draws", "coverage IoU", "colour RMS (supersampled)", "F-score",
           "IoU mean", "IoU worst", "RMS mean", "RMS worst", "RMS where both cover"]
    cab += ["IoU %s" % GRUPOS[g] for g in GRUPOS]
    filas = []
    descripcion = {f["tecnica"]: f["descripcion"] for f in filas_tecnicas}
    for t in tecnicas:
        a = total[t]
        finas = [f for f in medidas if f["tecnica"] == t and float(f["iou_fina"]) >= 0]
        filas.append([t, descripcion[t], f3(media([float(f["iou_fina"]) for f in finas])),
                      f3(media([float(f["error_rms_fina"]) for f in finas])),
                      f3(media([float(f["f_silueta"]) for f in finas])),
                      f3(a[0]), f3(a[1]), f3(a[2]), f3(a[3]), f3(a[5])]
                     + [f3(por_grupo[(t, g)][0]) for g in GRUPOS])
    md.append(tabla(cab, filas) + "\n")

    md.append("## By elevation (orbit)\n")
    md.append("![Error against elevation](calidad/error_elevacion.png)\n")
    for indice, titulo in ((0, "IoU, mean"), (1, "IoU, worst"), (2, "colour RMS, mean"),
                           (3, "colour RMS, worst"), (5, "colour RMS where both cover, mean")):
        md.append("**%s**\n" % titulo)
        md.append(tabla(["technique"] + ["%d°" % e for e in elevaciones],
                        [[t] + [f3(por_elevacion[(t, e)][indice]) for e in elevaciones]
                         for t in tecnicas]) + "\n")

    md.append("## By kind of tree (orbit, mean IoU)\n")
    md.append(tabla(["technique"] + TIPOS,
                    [[t] + [f3(por_tipo[(t, k)][0]) for k in range(3)] for t in tecnicas]) + "\n")

    md.append("## Cost\n")
    md.append("![Error against cost](calidad/error_coste.png)\n")
    cab = ["technique", "triangles per tree", "texture memory (KiB)"]
    cab += ["ms a frame, %d trees (processor ms)" % c for c in campos]
    filas = []
    for f in filas_tecnicas:
        t = f["tecnica"]
        filas.append([t, f1(float(f["triangulos"])), "%.0f" % (float(f["bytes_textura"]) / 1024)]
                     + ["%s (%s)" % (f1(tiempos[t][c][0]), f1(tiempos[t][c][1])) for c in campos])
    md.append(tabla(cab, filas) + "\n")
    md.append(
        "Frame time is wall time, processor time counts every thread of the process; with the "
        "renderer in the drawing thread the processor time is the frame's own work, while the "
        "wall time also holds the waits for a core on a shared machine, so the cost goals are "
        "judged on processor time, the least of the rounds. %s The truth's texture memory is "
        "its leaf picture; the ways' is the three kinds' side pictures, and the top pictures "
        "for C2 and C5.\n" % carga_maquina.lee_cargas(figuras).texto())

    md.append("## Strips\n")
    md.append("Each strip: the truth, then %s, left to right.\n" % ", ".join(tecnicas))
    for nombre, leyenda in TIRAS:
        md.append("**%s**\n\n![%s](calidad/tira_%s.png)\n" % (leyenda, nombre, nombre))

    md += seccion_bosque(figuras, carpeta)

    md.append("## Machine\n")
    md.append("%s, %d cores, %s. Raw figures: `build/calidad/` after `scripts/calidad.sh`.\n"
              % (cpu(), os.cpu_count() or 0, platform.platform()))
    with open(os.path.join(docs, "calidad.md"), "w") as f:
        f.write("\n".join(md))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--bosque":
        reescribe_seccion_bosque(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "--luz":
        reescribe_seccion_luz(sys.argv[2], sys.argv[3])
    else:
        main()
