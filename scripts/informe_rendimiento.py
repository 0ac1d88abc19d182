#!/usr/bin/env python3
"""Writes the performance report from the figures that scripts/rendimiento.sh collected.

Usage: informe_rendimiento.py FIGURES_DIR DOCS_DIR
Reads inicio.json, frame.json, seleccion.json (Google Benchmark's JSON, with a round for each
repetition), ritmo.json (and ritmo_compat.json, the same run on sdl12-compat), the start-up rounds
ritmo_arranque_*.json, the figures of the runs with each change for speed undone (frame_hilos.json
and ritmo_hilos.json, the renderer in threads of its own; frame_antes.json and ritmo_antes.json,
freed memory handed back) and the load readings (carga_antes.txt, carga_durante_*.txt,
carga_despues.txt) from FIGURES_DIR; writes DOCS_DIR/rendimiento.md and the plot
DOCS_DIR/rendimiento.png (through gnuplot).

The targets are judged as carga_maquina.py says: the frame's cost and the share of a core on
processor time, each figure the least of its rounds; the pacing and the start-up, which only the
wall clock measures, are "not measured" when the load made the machine busy.
"""
import glob
import json
import os
import platform
import re
import subprocess
import sys

import carga_maquina

FACTOR_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
METODOS = ["programa", "ninguna", "select", "color"]
DESCRIPCION_METODOS = {
    "programa": "the program's: two depth reads per tree",
    "ninguna": "none (the floor)",
    "select": "selection buffer (GL_SELECT), then the frame",
    "color": "colour-ID pass on the cursor's pixel, one read, then the frame",
}
OBJETIVO_FRAME_MS = 10.0
PERIODO_MS = 40.0


def lee_benchmarks(ruta):
    """Name -> (real ms, cpu ms, counters, label, rounds) of a Google Benchmark JSON file. A
    benchmark run with repetitions gives the least real time and the least processor time of
    its rounds (a round on a shared machine only takes longer than its own work); the
    aggregates Google Benchmark adds (mean, median, ...) are left out."""
    with open(ruta) as f:
        datos = json.load(f)
    res = {}
    for b in datos["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        factor = FACTOR_MS[b["time_unit"]]
        nombre = re.sub(r"/(real_time|process_time|manual_time|iterations:\d+|repeats:\d+)", "",
                        b["name"])
        real, cpu = b["real_time"] * factor, b["cpu_time"] * factor
        if nombre in res:
            r = res[nombre]
            r["real"], r["cpu"], r["rondas"] = min(r["real"], real), min(r["cpu"], cpu), r["rondas"] + 1
            continue
        contadores = {k: v for k, v in b.items() if isinstance(v, (int, float))}
        res[nombre] = {"real": real, "cpu": cpu, "c": contadores, "label": b.get("label", ""),
                       "rondas": 1}
    return res, datos.get("context", {})


def texto(ruta):
    try:
        with open(ruta) as f:
            return f.read().strip()
    except OSError:
        return "?"


def maquina(ritmo):
    cpu = "?"
    for linea in texto("/proc/cpuinfo").splitlines():
        if linea.startswith("model name"):
            cpu = linea.split(":", 1)[1].strip()
            break
    memoria = "?"
    for linea in texto("/proc/meminfo").splitlines():
        if linea.startswith("MemTotal"):
            memoria = "%.1f GiB" % (int(linea.split()[1]) / 1024 / 1024)
    try:
        mesa = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libgl1-mesa-dri"],
                              capture_output=True, text=True).stdout.strip() or "?"
    except OSError:
        mesa = "?"
    return [
        ("Processor", cpu),
        ("Cores", str(os.cpu_count())),
        ("Memory", memoria),
        ("Kernel", platform.release()),
        ("OpenGL renderer", ritmo.get("renderer", "?")),
        ("OpenGL version", ritmo.get("version_gl", "?")),
        ("Mesa package (libgl1-mesa-dri)", mesa),
        ("Framebuffer", "%s green bits, %s depth bits" % (ritmo.get("bits_verde", "?"),
                                                          ritmo.get("bits_profundidad", "?"))),
    ]


def ms(x):
    return "%.2f" % x if x < 10 else "%.1f" % x




def tabla(cabecera, filas):
    lineas = ["| " + " | ".join(cabecera) + " |", "|" + "---|" * len(cabecera)]
    lineas += ["| " + " | ".join(str(c) for c in f) + " |" for f in filas]
    return "\n".join(lineas)


def filas_antes_despues(frame_antes, ritmo_antes, frame, ritmo):
    """Rows (figure, before, after) of one change, from the runs without it and with it."""
    modos = range(8)
    completo_antes = [frame_antes["BM_Frame_Completo/%d" % m] for m in modos]
    completo = [frame["BM_Frame_Completo/%d" % m] for m in modos]
    suelo_antes = [frame_antes["BM_Frame_Sin_Lecturas/%d" % m] for m in modos]
    suelo = [frame["BM_Frame_Sin_Lecturas/%d" % m] for m in modos]
    peor_antes = max(modos, key=lambda m: completo_antes[m]["real"])
    peor = max(modos, key=lambda m: completo[m]["real"])
    filas = [
        ["full frame back to back, costliest mode",
         "%s ms (mode %d)" % (ms(completo_antes[peor_antes]["real"]), peor_antes),
         "%s ms (mode %d)" % (ms(completo[peor]["real"]), peor)],
        ["full frame back to back, mean of the eight modes",
         "%s ms" % ms(sum(b["real"] for b in completo_antes) / 8),
         "%s ms" % ms(sum(b["real"] for b in completo) / 8)],
        ["processor time of a full frame back to back, mean of the eight modes",
         "%s ms" % ms(sum(b["cpu"] for b in completo_antes) / 8),
         "%s ms" % ms(sum(b["cpu"] for b in completo) / 8)],
        ["floor frame back to back, mean of the eight modes",
         "%s ms" % ms(sum(b["real"] for b in suelo_antes) / 8),
         "%s ms" % ms(sum(b["real"] for b in suelo) / 8)],
        ["overlay alone", "%s ms" % ms(frame_antes["BM_Superposicion"]["real"]),
         "%s ms" % ms(frame["BM_Superposicion"]["real"])],
    ]
    for clave, nombre, formato in [
            ("periodo_medio_ms", "pacing: mean period", "%.2f ms"),
            ("periodo_p99_ms", "pacing: 99th percentile", "%.2f ms"),
            ("frames_tarde", "pacing: frames late", "%d"),
            ("dibujo_medio_ms", "pacing: drawing up to termina, mean", "%.2f ms"),
            ("cpu_por_frame_ms", "pacing: processor time per frame", "%.2f ms"),
            ("cpu_porcentaje_nucleo", "pacing: share of one core", "%.1f%%"),
            ("hasta_primer_frame_ms", "start-up, from main to the first frame", "%.0f ms"),
            ("desde_lanzamiento_ms", "start-up, from launch to the first frame", "%.0f ms")]:
        if clave in ritmo_antes and clave in ritmo:
            filas.append([nombre, formato % ritmo_antes[clave], formato % ritmo[clave]])
    peor_bucle = max(modos, key=lambda m: ritmo["por_modo"][m]["cpu_medio_ms"])
    filas.append(["pacing: processor time per frame of mode %d" % peor_bucle,
                  "%.2f ms" % ritmo_antes["por_modo"][peor_bucle]["cpu_medio_ms"],
                  "%.2f ms" % ritmo["por_modo"][peor_bucle]["cpu_medio_ms"]])
    return filas


def grafico(seleccion, lados, docs):
    """Cost per frame against the number of trees, one line per picking, through gnuplot."""
    datos = os.path.join(docs, ".rendimiento.dat")
    with open(datos, "w") as f:
        for lado in lados:
            fila = [str(lado * lado)]
            for i, m in enumerate(METODOS):
                fila.append("%.3f" % seleccion["BM_Seleccion/metodo:%d/lado:%d" % (i, lado)]["real"])
            f.write(" ".join(fila) + "\n")
    png = os.path.join(docs, "rendimiento.png")
    ordenes = "\n".join([
        "set terminal png size 800,500 noenhanced",
        "set output '%s'" % png,
        "set title 'Frame cost against the number of trees (mode 3)'",
        "set xlabel 'trees in the field'",
        "set ylabel 'ms per frame (to glFinish)'",
        "set logscale xy",
        "set key top left",
        "set grid",
        "plot " + ", ".join("'%s' using 1:%d with linespoints title '%s'" % (datos, i + 2, m)
                             for i, m in enumerate(METODOS)),
    ])
    subprocess.run(["gnuplot"], input=ordenes, text=True, check=True)
    os.remove(datos)


def filas_objetivos(frame, ritmo, arranques, sin_cache, carga):
    """The rows (target, measured, verdict) of the targets. frame: bench_frame's figures, each
    the least of its rounds; ritmo: the pacing run; arranques: the pacing runs' JSON objects
    that measured a start-up from launch (the rounds); sin_cache: the start-up without Mesa's
    shader cache; carga: the run's Carga."""
    modos = range(8)
    completo = [frame["BM_Frame_Completo/%d" % m] for m in modos]
    suelo = [frame["BM_Frame_Sin_Lecturas/%d" % m] for m in modos]
    razones = [completo[m]["real"] / suelo[m]["real"] for m in modos]
    por_modo = ritmo["por_modo"]
    peor = max(modos, key=lambda m: completo[m]["cpu"])
    peor_bucle = max(modos, key=lambda m: por_modo[m]["cpu_medio_ms"])
    periodo, p99 = ritmo["periodo_medio_ms"], ritmo["periodo_p99_ms"]
    # The share of a core at the program's own rate: a frame's processor time over its period,
    # which a loaded machine, whose frames come late and so less often, does not lower.
    cuota = 100.0 * ritmo["cpu_por_frame_ms"] / PERIODO_MS
    lanzamiento = carga_maquina.minimo([a.get("desde_lanzamiento_ms") for a in arranques])
    desde_main = carga_maquina.minimo([a.get("hasta_primer_frame_ms") for a in arranques])
    cpu_arranque = carga_maquina.minimo([a.get("cpu_hasta_primer_frame_ms") for a in arranques])
    rondas_frame = completo[peor].get("rondas", 1)

    def figura(x, unidad="ms"):
        return "?" if x is None else "%.0f %s" % (x, unidad)

    return [
        ["full frame of the costliest mode under 10 ms (a quarter of the period)",
         "%s ms of processor time (mode %d, frames back to back, least of %d rounds; %s ms by "
         "the wall clock); in the real loop %s ms of processor time per frame (mode %d)"
         % (ms(completo[peor]["cpu"]), peor, rondas_frame, ms(completo[peor]["real"]),
            ms(por_modo[peor_bucle]["cpu_medio_ms"]), peor_bucle),
         carga_maquina.veredicto(completo[peor]["cpu"] < OBJETIVO_FRAME_MS, carga, False)],
        ["picking adds at most the cost of the depth reads: full frame / floor",
         "%.2f to %.2f (by mode)" % (min(razones), max(razones)), "see below"],
        ["mean period 40.0 ms within 0.5 ms", "%.2f ms" % periodo,
         carga_maquina.veredicto(abs(periodo - PERIODO_MS) <= 0.5, carga, True)],
        ["99th percentile of the period under 42 ms", "%.2f ms" % p99,
         carga_maquina.veredicto(p99 < 42.0, carga, True)],
        ["processor time under 30% of one core",
         "%.1f%% at the program's %.0f ms period (%.2f ms of processor time a frame); %.1f%% of "
         "the run's wall time" % (cuota, PERIODO_MS, ritmo["cpu_por_frame_ms"],
                                  ritmo["cpu_porcentaje_nucleo"]),
         carga_maquina.veredicto(cuota < 30.0, carga, False)],
        ["start-up to the first frame under 300 ms",
         "%s from launch (%s from main; %s of processor time), the least of %d rounds, Mesa's "
         "shader cache filled; %s on a machine's first run, with the cache empty"
         % (figura(lanzamiento), figura(desde_main), figura(cpu_arranque), len(arranques),
            figura(sin_cache.get("desde_lanzamiento_ms"))),
         carga_maquina.veredicto(lanzamiento is not None and lanzamiento < 300.0, carga, True)],
    ]


def seccion_implementaciones(clasico, compat, carga):
    """The pacing of the real loop under both SDL 1.2 libraries, side by side, in markdown."""
    def fila(nombre, clave, formato):
        return [nombre, formato % clasico[clave], formato % compat[clave]]
    filas = [
        ["library version (SDL_Linked_Version)", clasico.get("version_sdl", "?"),
         compat.get("version_sdl", "?")],
        ["start-up to the end of the first frame, from launch",
         "%.0f ms" % clasico.get("desde_lanzamiento_ms", clasico["hasta_primer_frame_ms"]),
         "%.0f ms" % compat.get("desde_lanzamiento_ms", compat["hasta_primer_frame_ms"])],
        fila("frames measured", "frames", "%d"),
        fila("mean period", "periodo_medio_ms", "%.2f ms"),
        fila("median period", "periodo_mediana_ms", "%.2f ms"),
        fila("99th percentile of the period", "periodo_p99_ms", "%.2f ms"),
        fila("longest period", "periodo_max_ms", "%.2f ms"),
        fila("frames late (schedule restarted)", "frames_tarde", "%d"),
        fila("drawing up to termina, mean", "dibujo_medio_ms", "%.2f ms"),
        fila("processor time per frame (all threads)", "cpu_por_frame_ms", "%.2f ms"),
        fila("processor time, share of one core", "cpu_porcentaje_nucleo", "%.1f%%"),
    ]
    texto = ("Current distributions ship sdl12-compat, the SDL 1.2 API implemented over SDL 2, "
             "as their SDL 1.2; the program is built against the classic library and runs on "
             "either, whose run-time libraries are binary compatible. The same pacing run as "
             "above, one after the other in this run, the second with the loader pointed at "
             "sdl12-compat (`LD_LIBRARY_PATH`, as the test command does). Under sdl12-compat the "
             "drawing goes to an offscreen framebuffer that the library copies to the window at "
             "each buffer swap, a copy per frame that the classic library does not make.\n\n")
    texto += tabla(["", "classic SDL 1.2", "sdl12-compat"], filas)
    por_frame = (clasico["cpu_por_frame_ms"], compat["cpu_por_frame_ms"])
    texto += ("\n\nThe share of a core follows the frame rate as well as the cost of a frame, so "
              "the figure to compare is the processor time per frame: %.2f ms on the classic "
              "library, %.2f ms on sdl12-compat (%+.0f%%).\n"
              % (por_frame[0], por_frame[1], 100.0 * (por_frame[1] / por_frame[0] - 1)))
    if carga.ocupada():
        texto += ("\nThe machine was shared with other work during this run (load average up "
                  "to %.1f on %d cores): frames waited for a core (mean periods of %.0f and "
                  "%.0f ms against the program's 40), and the share of a core fell with the frame "
                  "rate. The periods and start-up times here say how the load fell on each run "
                  "rather than what each library costs; the processor time per frame is the "
                  "figure the load moves least.\n"
                  % (carga.pico(), carga.nucleos, clasico["periodo_medio_ms"],
                     compat["periodo_medio_ms"]))
    return texto + "\n"


def main():
    figuras, docs = sys.argv[1], sys.argv[2]
    os.makedirs(docs, exist_ok=True)
    inicio, contexto = lee_benchmarks(os.path.join(figuras, "inicio.json"))
    frame, _ = lee_benchmarks(os.path.join(figuras, "frame.json"))
    seleccion, _ = lee_benchmarks(os.path.join(figuras, "seleccion.json"))
    frame_antes, _ = lee_benchmarks(os.path.join(figuras, "frame_antes.json"))
    frame_hilos, _ = lee_benchmarks(os.path.join(figuras, "frame_hilos.json"))
    with open(os.path.join(figuras, "ritmo.json")) as f:
        ritmo = json.load(f)
    with open(os.path.join(figuras, "ritmo_antes.json")) as f:
        ritmo_antes = json.load(f)
    with open(os.path.join(figuras, "ritmo_hilos.json")) as f:
        ritmo_hilos = json.load(f)
    with open(os.path.join(figuras, "ritmo_sin_cache.json")) as f:
        sin_cache = json.load(f)
    with open(os.path.join(figuras, "ritmo_compat.json")) as f:
        ritmo_compat = json.load(f)
    arranques = [ritmo]
    for ruta in sorted(glob.glob(os.path.join(figuras, "ritmo_arranque_*.json"))):
        with open(ruta) as f:
            arranques.append(json.load(f))
    arranques = [a for a in arranques if "desde_lanzamiento_ms" in a]
    carga = carga_maquina.lee_cargas(figuras)

    modos = range(8)
    completo = [frame["BM_Frame_Completo/%d" % m] for m in modos]
    suelo = [frame["BM_Frame_Sin_Lecturas/%d" % m] for m in modos]
    compartida = [frame["BM_Frame_Lectura_Compartida/%d" % m] for m in modos]
    razones = [completo[m]["real"] / suelo[m]["real"] for m in modos]
    lados = sorted({int(re.search(r"lado:(\d+)", n).group(1)) for n in seleccion})

    arranque = ritmo["hasta_primer_frame_ms"]
    lanzamiento = ritmo.get("desde_lanzamiento_ms", arranque)
    por_modo = ritmo["por_modo"]
    inicio_medio = inicio["BM_Inicio"]
    cpu = ritmo["cpu_porcentaje_nucleo"]

    grafico(seleccion, lados, docs)

    md = []
    md.append("# Performance report\n")
    md.append("Written by `scripts/rendimiento.sh` from the figures its benchmarks printed in one "
              "run (raw figures: `build/rendimiento/`). Every frame is drawn by Mesa's software "
              "renderer on a virtual display; a frame is timed up to `glFinish`, and processor "
              "time counts every thread of the process, the renderer's too. The figures are "
              "printed, never asserted.\n")
    md.append("## Machine\n")
    md.append(tabla(["", ""], maquina(ritmo)))
    md.append("\n" + carga.texto() + " A load above the cores means the benchmarks waited "
              "for a core: wall-clock figures then read high and vary from run to run by tens of "
              "per cent, so compare figures of one run with each other rather than with another "
              "run's.\n")

    md.append("## Targets\n")
    md.append("The frame's cost and the share of a core are judged on processor time, which the "
              "waits for a core do not count, each figure the least of its rounds; the pacing and "
              "the start-up, which only the wall clock measures, are judged on a quiet machine "
              "only.\n")
    md.append(tabla(["target", "measured", ""],
                    filas_objetivos(frame, ritmo, arranques, sin_cache, carga)))

    md.append("\n## One frame, by mode\n")
    md.append("Full frame: clear and camera, scene with the picking's two depth reads per tree, "
              "outline, overlay. Floor: the same frame without the reads (same pixels). Shared "
              "read: one read between consecutive trees instead of two (not what the program does; "
              "it shows what the second read of each pair costs). Times are wall-clock ms per "
              "frame; processor time counts every thread of the process.\n")
    filas = []
    for m in modos:
        filas.append([m, ms(completo[m]["real"]), ms(completo[m]["cpu"]), ms(suelo[m]["real"]),
                      ms(suelo[m]["cpu"]), "%.2f" % razones[m], ms(compartida[m]["real"])])
    md.append(tabla(["mode", "full ms", "full cpu ms", "floor ms", "floor cpu ms",
                     "full / floor", "shared read ms"], filas))

    md.append("\n### Where a frame's time goes\n")
    md.append("The ground and the trees drawn alone over a cleared frame, without the reads, "
              "beside the full frame (ms by the wall clock, frames back to back). Almost all of "
              "it is the renderer shading fragments: the ground's 289 squares cover most of the "
              "window with a trilinear-filtered, lit and fogged picture, and each tree square "
              "is a lit, fogged, alpha-tested picture; the modes differ in how many squares "
              "they draw and how much of the window these cover.\n")
    arboles = [frame["BM_Arboles/%d" % m] for m in modos]
    filas = []
    for m in modos:
        filas.append([m, ms(frame["BM_Suelo"]["real"]), ms(arboles[m]["real"]),
                      ms(frame["BM_Superposicion"]["real"]), ms(completo[m]["real"])])
    md.append(tabla(["mode", "ground ms", "trees ms", "overlay ms", "full frame ms"], filas))
    partes = [
        ("overlay alone (clear, title, status lines, caption)", frame["BM_Superposicion"]),
        ("presentation: glFlush and buffer swap", frame["BM_Presentacion"]),
        ("one depth read with nothing left to draw", frame["BM_Lectura_Profundidad"]),
        ("one tree (mode 3) then a depth read", frame["BM_Arbol_Y_Lectura"]),
        ("push, translate, pop (the frame of the transforms below)", frame["BM_Impostor_Marco"]),
    ]
    nombres_impostor = ["Impostor_Esferico()", "Impostor_Cilindrico()",
                        "Impostor_Cilindrico_Tumbado()", "Impostor_Esferico(point)",
                        "Impostor_Cilindrico(point)"]
    for i, n in enumerate(nombres_impostor):
        partes.append(("impostor transform " + n + " with push, translate, pop",
                       frame["BM_Impostor/%d" % i]))
    md.append("\n### Parts of a frame\n")
    md.append(tabla(["part", "wall µs", "cpu µs"],
                    [[n, "%.3f" % (b["real"] * 1000), "%.3f" % (b["cpu"] * 1000)]
                     for n, b in partes]))

    lado_max = lados[-1]

    def sobre_suelo(metodo):
        """What a way of picking adds to the floor frame in the largest field, in ms."""
        def real(m):
            return seleccion["BM_Seleccion/metodo:%d/lado:%d" % (METODOS.index(m), lado_max)]["real"]
        return real(metodo) - real("ninguna")

    lectura = frame["BM_Lectura_Profundidad"]["real"] * 1000
    arbol_lectura = frame["BM_Arbol_Y_Lectura"]["real"] * 1000
    md.append("\n### Where the picking's cost goes\n")
    md.append(
        "A depth read on its own costs %.2f µs: the reads themselves are nearly free. What costs "
        "is that every read must wait until the renderer has finished everything drawn before "
        "it: one tree followed by a read costs %.0f µs, because the read flushes the renderer's "
        "queue and waits until the tree is rasterised. Without the reads the renderer bins the "
        "whole frame and rasterises it once at the end. So the ratio of "
        "full frame to floor is the price of %d synchronisations per frame (two per tree; the "
        "second read of each pair finds nothing new to wait for, so sharing it would save "
        "little). At 36 trees that is about %.1f ms a frame if every wait were paid in full; "
        "the rest of the frame is per-draw work in the renderer that the reads do not change, "
        "and rasterising tree by tree costs about as much as rasterising the frame at once, "
        "so the ratio stays near 1 and the difference between full frame and floor is often "
        "smaller than the run-to-run noise of a loaded machine (a ratio below 1 is such noise). "
        "The picking's own cost shows where it grows with the number of trees: see the scaling "
        "below, where at %d by %d trees the two reads per tree add %.1f ms over the floor, "
        "against %.1f ms for GL_SELECT and %.1f ms for colour-ID.\n"
        % (lectura, arbol_lectura, 72, 36 * arbol_lectura / 1000, lado_max, lado_max,
           sobre_suelo("programa"), sobre_suelo("select"), sobre_suelo("color")))

    md.append("## Start-up\n")
    c = inicio_medio["c"]
    md.append(tabla(["step", "ms"], [
        ["frame controller: SDL, window, OpenGL context", ms(c.get("ventana_ms", 0))],
        ["font: picture and 256 lists", ms(c.get("fuente_ms", 0))],
        ["scene: light, materials, seven pictures (ground with mipmaps), three lists",
         ms(c.get("escena_ms", 0))],
        ["first frame, drawn, finished and presented", ms(c.get("primer_frame_ms", 0))],
        ["total (mean of %d start-ups in one process)" % int(c.get("iterations", 0)),
         ms(inicio_medio["real"])],
        ["set-up to the end of the first frame in a fresh process (pacing run, less the "
         "first frame's wait), from main", ms(arranque)],
        ["the same from the launch: the program and its libraries loaded too",
         ms(lanzamiento)],
        ["the same from the launch with Mesa's shader cache disabled, as on a machine's first "
         "run", ms(sin_cache.get("desde_lanzamiento_ms", 0))],
    ]))
    md.append("\nThe window includes loading the driver and LLVM. The first frame includes the "
              "renderer's preparation of the shaders that the scene's states need: Mesa compiles "
              "them with LLVM on first use and keeps them in its cache on disk "
              "(`~/.cache/mesa_shader_cache`), so only a machine's first run pays the whole "
              "compilation.\n")
    md.append(tabla(["load", "ms"], [
        ["ground picture with mipmaps (gluBuild2DMipmaps)", ms(inicio["BM_Carga_Textura/0"]["real"])],
        ["tree picture, one level", ms(inicio["BM_Carga_Textura/1"]["real"])],
    ]))

    md.append("\n## Picking against the number of trees\n")
    md.append("The scene's own tree field, N by N trees two units apart, mode 3 (one square per "
              "tree facing the screen), under the program's camera (trees behind it are clipped "
              "but still cost their draw calls and reads). Each column is one way of picking:\n")
    for m in METODOS:
        md.append("- `%s`: %s" % (m, DESCRIPCION_METODOS[m]))
    md.append("\n![frame cost against the number of trees](rendimiento.png)\n")
    filas = []
    for lado in lados:
        fila = ["%d (%d)" % (lado, lado * lado)]
        base = seleccion["BM_Seleccion/metodo:1/lado:%d" % lado]["real"]
        for i, m in enumerate(METODOS):
            b = seleccion["BM_Seleccion/metodo:%d/lado:%d" % (i, lado)]
            extra = "" if m == "ninguna" else " (%+.1f)" % (b["real"] - base)
            fila.append(ms(b["real"]) + extra)
        filas.append(fila)
    md.append(tabla(["N (trees)"] + ["%s ms (over floor)" % m for m in METODOS], filas))
    md.append("\nRight picks. At each N the cursor was put on positions where a tree is seen "
              "through a transparent gap of a nearer tree's picture, and on positions where the "
              "nearest tree's own picture is seen; the share of right picks at each:\n")
    filas = []
    for lado in lados:
        fila = ["%d" % lado]
        for i, m in enumerate(METODOS):
            if m == "ninguna":
                continue
            c = seleccion["BM_Seleccion/metodo:%d/lado:%d" % (i, lado)]["c"]
            fila.append("%.0f%% of %d / %.0f%%" % (100 * c.get("bien_en_huecos", 0),
                                                   c.get("huecos", 0),
                                                   100 * c.get("bien_fuera", 0)))
        filas.append(fila)
    md.append(tabla(["N"] + ["%s: through gaps / elsewhere" % m for m in METODOS if m != "ninguna"],
                    filas))
    md.append("\nThe tree seen at a pixel is taken from a whole-window colour-ID frame (each tree "
              "drawn in a colour of its own, with the alpha test as in the program); a position "
              "is over a gap where that frame differs from the same frame with the tree pictures "
              "made opaque. GL_SELECT reports every primitive that covers the pick region, "
              "before any fragment test, so it cannot see through the transparent texels: it "
              "returns the nearer tree at every gap.\n")

    md.append("## Pacing of the real loop\n")
    md.append(tabla(["", ""], [
        ["frames measured", ritmo["frames"]],
        ["mean period (steady clock / SDL ticks)", "%.3f / %.3f ms"
         % (ritmo["periodo_medio_ms"], ritmo["periodo_medio_ticks_ms"])],
        ["median period", "%.2f ms" % ritmo["periodo_mediana_ms"]],
        ["99th percentile", "%.2f ms" % ritmo["periodo_p99_ms"]],
        ["longest period", "%.2f ms" % ritmo["periodo_max_ms"]],
        ["frames late (the wait found the due tick passed and restarted the schedule)",
         ritmo["frames_tarde"]],
        ["frames in which a tree was picked", ritmo["frames_con_seleccion"]],
        ["drawing up to termina, mean / 99th percentile", "%.2f / %.2f ms"
         % (ritmo["dibujo_medio_ms"], ritmo["dibujo_p99_ms"])],
        ["processor time per frame (all threads)", "%.2f ms" % ritmo["cpu_por_frame_ms"]],
        ["processor time, share of one core", "%.1f%%" % cpu],
    ]))
    md.append("\nThe loop is the program's own, over one whole cycle of the eight modes, with the "
              "pointer resting on a tree and no key pressed. By mode (drawing is timed up to "
              "`termina`, so the last part of the frame, rasterised when `termina` presents it, "
              "is counted in the processor time only):\n")
    md.append(tabla(["mode", "frames", "drawing ms", "processor ms per frame"],
                    [[m, por_modo[m]["frames"], "%.2f" % por_modo[m]["dibujo_medio_ms"],
                      "%.2f" % por_modo[m]["cpu_medio_ms"]] for m in modos]))
    md.append("")

    md.append("## Classic SDL 1.2 and sdl12-compat\n")
    md.append(seccion_implementaciones(ritmo, ritmo_compat, carga))

    md.append("## Changes made for speed\n")
    md.append("Each was measured before and after in the same run: the figures before come from "
              "the same benchmarks run with that one change undone, through the environment "
              "(`LP_NUM_THREADS` set to the number of cores, as Mesa chooses by default; "
              "`IMPOSTORES_SIN_RETENER=1`, which skips keeping freed memory); the mirror's "
              "former pixel loop is kept in the start-up benchmark for comparison. Nothing that "
              "OpenGL is asked changes: the same calls, the same pixels, the same pacing.\n")
    md.append("### Rasterising in the drawing thread\n")
    md.append("`Rasteriza_En_Este_Hilo()`, called by the program before it opens its window, "
              "sets `LP_NUM_THREADS=0` unless the environment already sets it, so that Mesa's "
              "llvmpipe rasterises in the thread that draws instead of in threads of its own. "
              "Every depth read of the picking makes the renderer rasterise the batch drawn "
              "since the previous read and wait for it, 72 times a frame; handing each small "
              "batch to threads and waking them costs more than drawing it in parallel saves, "
              "most of all in the real loop, where the threads fall asleep during each frame's "
              "wait. Frames drawn back to back, with the threads kept awake, are faster with "
              "them; the program's own loop is faster and spends less processor time without "
              "them. The pixels are the same bit for bit (compared over every mode, colour and "
              "depth); other drivers ignore the setting, and a user who sets `LP_NUM_THREADS` "
              "keeps their choice.\n")
    md.append(tabla(["figure", "threads (before)", "drawing thread (after)"],
                    filas_antes_despues(frame_hilos, ritmo_hilos, frame, ritmo)))
    md.append("\n### Keeping freed memory\n")
    md.append("`Retiene_Memoria_Libre()`, the program's first step, raises glibc's trim threshold "
              "to 32 MiB. Mesa's software renderer allocates and frees its working memory many "
              "times a frame (every depth read ends a batch of its work); with glibc's default "
              "the freed top of the heap went back to the system each time, and the next "
              "allocation faulted its pages in again: the profile of a frame was dominated by "
              "page faults under `memcpy`.\n")
    md.append(tabla(["figure", "before", "after"],
                    filas_antes_despues(frame_antes, ritmo_antes, frame, ritmo)))
    md.append("\n### Other changes\n")
    antes = inicio["BM_Espejo/1"]["real"] * 1000
    despues = inicio["BM_Espejo/0"]["real"] * 1000
    md.append(tabla(["change", "before", "after", "bought"], [
        ["`MirrorSurfaceX` copies each row's pixel bytes at once instead of one `setpixel` per "
         "pixel (same bytes; the pixel loop stays for surfaces that need locking and unknown "
         "widths)", "%.0f µs per 256×256 picture" % antes, "%.0f µs" % despues,
         "%.1f ms of start-up over the seven pictures" % (7 * (antes - despues) / 1000)],
    ]))
    md.append("\nBeyond these, the frame's cost is in the renderer, behind calls that the "
              "program must make in their order (the reads, the per-tree texture switches, the "
              "overlay's lists); nothing in the program's own code between those calls takes a "
              "measurable share (an impostor transform costs well under a microsecond).\n")

    with open(os.path.join(docs, "rendimiento.md"), "w") as f:
        f.write("\n".join(md) + "\n")


if __name__ == "__main__":
    main()
