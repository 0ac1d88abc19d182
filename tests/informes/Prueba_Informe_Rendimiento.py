#!/usr/bin/env python3
"""The performance report's verdicts against the load it ran under, on small fixtures.

A wall-clock target measured on a busy machine must read "not measured", never "not met"; a
target judged on processor time keeps its verdict; each figure is the least of its rounds; the
load is read from the copies of /proc/loadavg that scripts/rendimiento.sh leaves.
"""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

import carga_maquina  # noqa: E402
import informe_rendimiento  # noqa: E402

# Loads of a run on two cores: (before, during, after) 1-minute figures.
TRANQUILA = carga_maquina.Carga([0.30, 0.5, 0.6], [1.10, 1.20], [1.05, 0.9, 0.7], 2)
OCUPADA = carga_maquina.Carga([11.2, 12.0, 11.8], [12.5, 13.1], [12.9, 12.4, 11.9], 2)
NO_MEDIDO = "not measured: the machine was busy (load 13.1 on 2 cores)"


class Carga(unittest.TestCase):
    def test_busy_is_a_load_above_the_cores_at_any_reading(self):
        casos = [
            ("quiet", TRANQUILA, False),
            ("busy all along", OCUPADA, True),
            # Other work before the run: with the run's own thread it exceeds the cores.
            ("busy before", carga_maquina.Carga([1.8, 1, 1], [1.2], [1.1, 1, 1], 2), True),
            ("busy in the middle only", carga_maquina.Carga([0.2, 0, 0], [1.2, 4.0, 1.3],
                                                            [1.1, 1, 1], 2), True),
            ("one other process, a core each", carga_maquina.Carga([0.9, 1, 1], [2.1],
                                                                   [2.0, 2, 2], 2), False),
            ("the same load on four cores", carga_maquina.Carga([2.5, 2, 2], [3.2], [3.0, 3, 3],
                                                                4), False),
            ("no reading at all", carga_maquina.Carga(None, [], None, 2), True),
        ]
        for nombre, carga, ocupada in casos:
            with self.subTest(nombre):
                self.assertEqual(ocupada, carga.ocupada())

    def test_verdicts(self):
        casos = [
            # (met, load, judged by the wall clock, verdict)
            (True, TRANQUILA, True, "met"),
            (False, TRANQUILA, True, "**not met**"),
            (False, OCUPADA, True, NO_MEDIDO),
            (True, OCUPADA, True, NO_MEDIDO),
            (True, OCUPADA, False, "met"),
            (False, OCUPADA, False, "**not met**"),
        ]
        for cumplido, carga, reloj, esperado in casos:
            with self.subTest(cumplido=cumplido, ocupada=carga.ocupada(), reloj=reloj):
                self.assertEqual(esperado, carga_maquina.veredicto(cumplido, carga, reloj))

    def test_readings_are_taken_from_the_figures_folder(self):
        with tempfile.TemporaryDirectory() as figuras:
            lecturas = {"carga_antes.txt": "0.40 0.50 0.60 1/200 123\n",
                        "carga_durante_01.txt": "1.20 0.60 0.60 2/201 124\n",
                        "carga_durante_02.txt": "5.75 1.60 0.90 7/210 130\n",
                        "carga_despues.txt": "1.10 1.00 0.80 1/200 140\n"}
            for nombre, texto in lecturas.items():
                with open(os.path.join(figuras, nombre), "w") as f:
                    f.write(texto)
            carga = carga_maquina.lee_cargas(figuras, 2)
        self.assertEqual([0.4, 0.5, 0.6], carga.antes)
        self.assertEqual([1.2, 5.75], carga.durante)
        self.assertEqual(5.75, carga.pico())
        self.assertTrue(carga.ocupada())
        self.assertIn("busy", carga.texto())

    def test_the_least_of_the_rounds_leaves_out_missing_figures(self):
        self.assertEqual(212.0, carga_maquina.minimo([240.5, None, 212.0, 300.0]))
        self.assertIsNone(carga_maquina.minimo([None]))


def benchmark(nombre, real, cpu, **extra):
    b = {"name": nombre, "run_type": "iteration", "real_time": real, "cpu_time": cpu,
         "time_unit": "ms", "iterations": 10}
    b.update(extra)
    return b


class Rondas(unittest.TestCase):
    def test_each_figure_is_the_least_of_its_rounds_and_aggregates_are_left_out(self):
        datos = {"context": {}, "benchmarks": [
            benchmark("BM_Frame_Completo/2/process_time/real_time", 30.0, 9.0, repetition_index=0),
            benchmark("BM_Frame_Completo/2/process_time/real_time", 12.0, 9.5, repetition_index=1),
            benchmark("BM_Frame_Completo/2/process_time/real_time", 40.0, 8.5, repetition_index=2),
            dict(benchmark("BM_Frame_Completo/2/process_time/real_time_mean", 27.3, 9.0),
                 run_type="aggregate", aggregate_name="mean"),
            benchmark("BM_Superposicion/process_time/real_time", 1.5, 1.4),
        ]}
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(datos, f)
        try:
            res, _ = informe_rendimiento.lee_benchmarks(f.name)
        finally:
            os.remove(f.name)
        self.assertEqual({"BM_Frame_Completo/2", "BM_Superposicion"}, set(res))
        completo = res["BM_Frame_Completo/2"]
        self.assertEqual((12.0, 8.5, 3), (completo["real"], completo["cpu"], completo["rondas"]))
        self.assertEqual(1, res["BM_Superposicion"]["rondas"])


def figuras(cpu_frame, real_frame, periodo, p99, cpu_por_frame, lanzamientos):
    """bench_frame's figures, a pacing run and its start-up rounds, as the report reads them."""
    frame = {}
    for m in range(8):
        frame["BM_Frame_Completo/%d" % m] = {"real": real_frame, "cpu": cpu_frame, "rondas": 3}
        frame["BM_Frame_Sin_Lecturas/%d" % m] = {"real": real_frame, "cpu": cpu_frame}
    por_modo = [{"modo": m, "frames": 126, "dibujo_medio_ms": 5.0, "cpu_medio_ms": cpu_por_frame}
                for m in range(8)]
    ritmo = {"periodo_medio_ms": periodo, "periodo_p99_ms": p99, "cpu_por_frame_ms": cpu_por_frame,
             "cpu_porcentaje_nucleo": 100.0 * cpu_por_frame / periodo, "por_modo": por_modo}
    arranques = [{"desde_lanzamiento_ms": l, "hasta_primer_frame_ms": l - 60,
                  "cpu_hasta_primer_frame_ms": l - 90} for l in lanzamientos]
    return frame, ritmo, arranques


class Objetivos(unittest.TestCase):
    def veredictos(self, carga, *args):
        frame, ritmo, arranques = figuras(*args)
        filas = informe_rendimiento.filas_objetivos(frame, ritmo, arranques,
                                                    {"desde_lanzamiento_ms": 5000}, carga)
        return {fila[0].split(" ")[0] + " " + fila[0].split(" ")[1]: fila[2] for fila in filas}

    def test_a_busy_run_judges_processor_time_and_leaves_the_wall_clock_unjudged(self):
        # The figures of the report written under load 12.5: a frame of 320 ms by the wall
        # clock but 8.5 ms of processor time, periods of 106 ms, a start-up of 738 ms.
        v = self.veredictos(OCUPADA, 8.5, 320.0, 106.5, 359.7, 8.0, [738.0, 1250.0])
        self.assertEqual("met", v["full frame"])
        self.assertEqual("met", v["processor time"])
        for objetivo in ("mean period", "99th percentile", "start-up to"):
            self.assertEqual(NO_MEDIDO, v[objetivo], objetivo)

    def test_a_quiet_run_judges_every_target(self):
        v = self.veredictos(TRANQUILA, 12.0, 12.5, 40.2, 45.0, 13.0, [420.0, 280.0, 310.0])
        self.assertEqual("**not met**", v["full frame"])
        self.assertEqual("met", v["mean period"])
        self.assertEqual("**not met**", v["99th percentile"])
        # 13 ms of processor time in each 40 ms period: 32.5% of a core.
        self.assertEqual("**not met**", v["processor time"])
        # The least of the rounds, 280 ms.
        self.assertEqual("met", v["start-up to"])

    def test_the_rows_state_the_least_round_and_the_processor_time(self):
        frame, ritmo, arranques = figuras(8.5, 320.0, 40.0, 41.0, 8.0, [738.0, 450.0])
        filas = informe_rendimiento.filas_objetivos(frame, ritmo, arranques, {}, TRANQUILA)
        textos = {fila[0]: fila[1] for fila in filas}
        self.assertIn("8.50 ms of processor time", textos[filas[0][0]])
        self.assertIn("least of 3 rounds", textos[filas[0][0]])
        arranque = textos["start-up to the first frame under 300 ms"]
        self.assertIn("450 ms from launch", arranque)
        self.assertIn("360 ms of processor time", arranque)
        self.assertIn("least of 2 rounds", arranque)


if __name__ == "__main__":
    unittest.main()
