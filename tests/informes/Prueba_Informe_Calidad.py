#!/usr/bin/env python3
"""The quality report's sections on small fixtures.

The forest section: the goals judged on the least frame of each part of the path, the popping as
the forest's change over the truth's, and nothing written for a run that did not measure the
forest. The relit section: each relit row judged against its pre-lit one (colour where both
cover, processor time), met or missed by how much; a busy machine makes a missed cost "not
measured"; the output of a run before the relit blend and the relit crossed squares, or of one
without the circling light, still makes a report.
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

import carga_maquina  # noqa: E402
import informe_calidad  # noqa: E402

CABECERA_FOTOGRAMAS = ("fotograma\tt\tparte\tojo_x\tojo_y\tojo_z\tk\tiou_fina\terror_rms_fina\t"
                       "cobertura_verdad\tarboles_3d\tarboles_octaedricos\tarboles_foto\t"
                       "arboles_puntos\n")
AJUSTES = {"arboles": "100000", "lado": "2000.0", "fin_3d": "40", "fin_octaedrica": "600",
           "fin_foto": "600", "limite": "600", "fundido": "6", "k": "4", "fotogramas": "4",
           "rachas": "2", "fotogramas_racha": "3", "frames_camino": "1000", "segundos": "600",
           "segundos_proceso": "580", "carga_antes": "1.00", "carga_despues": "1.50"}


def escribe_figuras(carpeta, fotogramas, saltos):
    """The laboratory's forest files: frames as (part, IoU), pairs as (part, forest, truth)."""
    os.makedirs(os.path.join(carpeta, "imagenes"), exist_ok=True)
    with open(os.path.join(carpeta, "bosque.tsv"), "w") as f:
        f.write(CABECERA_FOTOGRAMAS)
        for i, (parte, iou) in enumerate(fotogramas):
            f.write("%d\t%.4f\t%s\t0\t1.7\t0\t4\t%.5f\t0.1\t0.3\t5\t900\t0\t0\n"
                    % (i, i / 10.0, parte, iou))
    with open(os.path.join(carpeta, "saltos.tsv"), "w") as f:
        f.write("racha\tfotograma\tt\tparte\tcambio_bosque\tcambio_verdad\n")
        for j, (parte, bosque, verdad) in enumerate(saltos):
            f.write("0\t%d\t0.5\t%s\t%.6f\t%.6f\n" % (j + 1, parte, bosque, verdad))
    with open(os.path.join(carpeta, "bosque_ajustes.tsv"), "w") as f:
        f.write("clave\tvalor\n")
        for clave, valor in AJUSTES.items():
            f.write("%s\t%s\n" % (clave, valor))


def objetivos(carpeta):
    """The goals table's rows of the section written from the figures in carpeta."""
    with tempfile.TemporaryDirectory() as docs:
        texto = "\n".join(informe_calidad.seccion_bosque(carpeta, docs))
    return [l for l in texto.split("\n")
            if l.startswith("| coverage IoU at least") or l.startswith("| popping:")]


class SeccionBosque(unittest.TestCase):
    def test_goals_are_judged_on_the_least_frame_of_each_part(self):
        casos = [
            # (frames, the walk's verdict, looking down's verdict)
            ([("paseo", 0.97), ("paseo", 0.95), ("vuelo", 0.91)], "met", "met"),
            # One walk frame short of 0.95 by 0.02; the rise is judged with the flight.
            ([("paseo", 0.97), ("paseo", 0.93), ("subida", 0.89), ("vuelo", 0.92)],
             "**not met**: short by 0.020 at worst, 1 of 2 frames below",
             "**not met**: short by 0.010 at worst, 1 of 2 frames below"),
        ]
        for fotogramas, paseo, abajo in casos:
            with self.subTest(fotogramas=fotogramas), tempfile.TemporaryDirectory() as carpeta:
                escribe_figuras(carpeta, fotogramas, [("paseo", 0.01, 0.01)])
                filas = objetivos(carpeta)
                self.assertTrue(filas[0].endswith("| %s |" % paseo), filas[0])
                self.assertTrue(filas[1].endswith("| %s |" % abajo), filas[1])

    def test_popping_is_the_forests_change_over_the_truths(self):
        casos = [
            # Pairs (part, forest, truth): the means' ratio against 1.5.
            ([("paseo", 0.011, 0.010), ("vuelo", 0.017, 0.010)], "1.40 times", "met"),
            ([("paseo", 0.030, 0.010), ("paseo", 0.030, 0.010)], "3.00 times",
             "**not met**: 2.00 times the goal"),
        ]
        for saltos, razon, veredicto in casos:
            with self.subTest(saltos=saltos), tempfile.TemporaryDirectory() as carpeta:
                escribe_figuras(carpeta, [("paseo", 0.96)], saltos)
                fila = objetivos(carpeta)[2]
                self.assertIn(razon, fila)
                self.assertTrue(fila.endswith("| %s |" % veredicto), fila)

    def test_a_run_without_the_forest_writes_no_section(self):
        with tempfile.TemporaryDirectory() as carpeta:
            self.assertEqual([], informe_calidad.seccion_bosque(carpeta, carpeta))


TRANQUILA = carga_maquina.Carga([0.30, 0.5, 0.6], [1.10], [1.05, 0.9, 0.7], 2)
OCUPADA = carga_maquina.Carga([11.2, 12.0, 11.8], [12.5], [12.9, 12.4, 11.9], 2)

CABECERA_LUZ = "luz\ttipo\televacion\tazimut\ttecnica\tiou\terror_rms\terror_rms_comun\n"
CABECERA_COSTE = "tecnica\tarboles\tms_frame\tms_cpu\n"


def escribe(carpeta, nombre, cabecera, filas):
    with open(os.path.join(carpeta, nombre), "w") as f:
        f.write(cabecera)
        for fila in filas:
            f.write("\t".join(str(c) for c in fila) + "\n")


def filas_luz(rms_por_tecnica):
    """Two lights, two views; every row of a technique with the same colour error where both
    cover, and one view where the technique covers nothing the truth does (left out)."""
    filas = []
    for luz in (0, 1):
        for t, rms in rms_por_tecnica.items():
            filas.append((luz, 0, 0, 0, t, 0.8, rms + 0.1, rms))
            filas.append((luz, 1, 30, 90, t, 0.0, 0.5, 0.0))
    return filas


def seccion(luz, coste, carga=TRANQUILA):
    with tempfile.TemporaryDirectory() as figuras:
        if luz is not None:
            escribe(figuras, "luz.tsv", CABECERA_LUZ, luz)
        if coste is not None:
            escribe(figuras, "coste_luz.tsv", CABECERA_COSTE, coste)
        return "\n".join(informe_calidad.seccion_luz(figuras, carga))


def fila_tabla(texto, empieza):
    """The table row of the section that begins with the given cells."""
    for linea in texto.splitlines():
        if linea.startswith("| " + empieza):
            return [c.strip() for c in linea.strip("|").split("|")]
    raise AssertionError("no row beginning %r in:\n%s" % (empieza, texto))


class SeccionLuz(unittest.TestCase):
    def test_each_relit_row_is_judged_against_its_pre_lit_one(self):
        luz = filas_luz({"O12": 0.200, "O12r": 0.080, "O12m": 0.180, "O12rm": 0.120,
                         "C2": 0.250, "C2r": 0.125})
        # The pre-lit atlas row right at a third light: its best light position.
        luz.append((2, 0, 0, 0, "O12", 0.8, 0.15, 0.050))
        luz.append((2, 0, 0, 0, "O12r", 0.8, 0.15, 0.080))
        texto = seccion(luz, None)
        casos = [
            # (relit row, pre-lit, mean IoU over all views, ratio, verdict, pre-lit at its best
            # light position)
            ("O12r", "O12", "0.480", "0.533", "not met, by 0.033 (RMS 0.005 over the goal 0.075)",
             "0.050"),
            ("O12rm", "O12m", "0.400", "0.667",
             "not met, by 0.167 (RMS 0.030 over the goal 0.090)", "0.180"),
            ("C2r", "C2", "0.400", "0.500", "met, by 0.000 (RMS 0.000 under the goal 0.125)",
             "0.250"),
        ]
        for relit, pre, iou, razon, veredicto, mejor in casos:
            with self.subTest(relit):
                fila = fila_tabla(texto, "%s against %s " % (relit, pre))
                self.assertEqual(iou, fila[1])
                self.assertEqual(iou, fila[2])
                self.assertEqual(razon, fila[6])
                self.assertEqual(veredicto, fila[7])
                self.assertEqual(mejor, fila[8])

    def test_cost_ratio_at_each_field_met_missed_or_not_measured_when_busy(self):
        luz = filas_luz({"O12": 0.2, "O12r": 0.1, "C2": 0.2, "C2r": 0.1})
        coste = [("O12", 576, 9, 10.0), ("O12r", 576, 13, 14.0),
                 ("O12", 2304, 30, 40.0), ("O12r", 2304, 70, 72.0),
                 ("C2", 576, 9, 10.0), ("C2r", 576, 9, 12.0)]
        casos = [
            # (load, relit row, trees, ratio, verdict)
            (TRANQUILA, "O12r", 576, "1.40", "met, by 0.10"),
            (TRANQUILA, "O12r", 2304, "1.80", "not met, by 0.30"),
            (OCUPADA, "O12r", 2304, "1.80",
             "not measured: the machine was busy (load 12.9 on 2 cores); 0.30 over the goal "
             "as measured"),
            (OCUPADA, "C2r", 576, "1.20", "met, by 0.30"),
        ]
        for carga, relit, arboles, razon, veredicto in casos:
            with self.subTest(relit=relit, arboles=arboles, ocupada=carga.ocupada()):
                fila = fila_tabla(seccion(luz, coste, carga), "%s | " % relit + "%s | %d |" % (
                    relit[:-1], arboles))
                self.assertEqual(razon, fila[5])
                self.assertEqual(veredicto, fila[6])
        # A pair whose larger field was not measured has no line for it.
        self.assertNotIn("| C2r | C2 | 2304 |", seccion(luz, coste))

    def test_older_runs_still_make_a_report(self):
        solo_atlas = filas_luz({"O12": 0.2, "O12r": 0.1})
        casos = [
            # (what the run wrote, pairs in the section)
            ("the atlas's pair alone, no cost", (solo_atlas, None), ["O12r"]),
            ("a relit row without its pre-lit one", (filas_luz({"C2r": 0.1, "O12": 0.2}), None),
             []),
            ("no circling light at all", (None, None), []),
        ]
        for nombre, (luz, coste), parejas in casos:
            with self.subTest(nombre):
                texto = seccion(luz, coste)
                for relit in ("O12r", "O12rm", "C2r"):
                    self.assertEqual(relit in parejas, "| %s against" % relit in texto, relit)
                self.assertEqual(bool(parejas), "## Relit impostors" in texto)

    def test_only_the_eight_ways_count_as_ways(self):
        self.assertEqual(["C0", "C7"], [t for t in ("C0", "C2r", "C7", "O12", "C12")
                                        if informe_calidad.es_modo(t)])

class ReescribeSeccion(unittest.TestCase):
    PAGINA = ["# Quality", "", "## Findings", "old findings", "", "## Summary by technique",
              "summary", "", "## Machine", "machine"]

    def test_one_section_is_written_again_and_the_rest_of_the_page_kept(self):
        with tempfile.TemporaryDirectory() as figuras, tempfile.TemporaryDirectory() as docs:
            escribe(figuras, "luz.tsv", CABECERA_LUZ, filas_luz({"O12": 0.2, "O12r": 0.1}))
            ruta = os.path.join(docs, "calidad.md")
            with open(ruta, "w") as f:
                f.write("\n".join(self.PAGINA))
            informe_calidad.reescribe_seccion_luz(figuras, docs)
            with open(ruta) as f:
                primera = f.read()
            lineas = primera.split("\n")
            # Placed before the summary, everything else as it was, in its order.
            titulo = lineas.index(informe_calidad.TITULO_LUZ)
            self.assertEqual(self.PAGINA[:5], lineas[:titulo])
            resto = lineas[lineas.index("## Summary by technique"):]
            self.assertEqual(self.PAGINA[5:], resto)
            self.assertIn("| O12r against O12 ", primera)
            # Written again from other figures: replaced in place, not added a second time.
            escribe(figuras, "luz.tsv", CABECERA_LUZ, filas_luz({"O12": 0.3, "O12r": 0.1}))
            informe_calidad.reescribe_seccion_luz(figuras, docs)
            with open(ruta) as f:
                segunda = f.read()
            self.assertEqual(1, segunda.count(informe_calidad.TITULO_LUZ))
            self.assertNotEqual(primera, segunda)
            self.assertEqual(self.PAGINA[5:], segunda.split("\n")[-len(self.PAGINA[5:]):])

    def test_figures_without_the_section_leave_the_page_alone(self):
        with tempfile.TemporaryDirectory() as figuras, tempfile.TemporaryDirectory() as docs:
            ruta = os.path.join(docs, "calidad.md")
            with open(ruta, "w") as f:
                f.write("\n".join(self.PAGINA))
            with self.assertRaises(SystemExit):
                informe_calidad.reescribe_seccion_luz(figuras, docs)
            with open(ruta) as f:
                self.assertEqual("\n".join(self.PAGINA), f.read())


if __name__ == "__main__":
    unittest.main()
