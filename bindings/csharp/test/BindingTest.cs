// The binding's test program for Mono (and .NET Framework): runs the scenarios of
// BindingCases.cs, each in a child process (this program again, with --scenario).
//
//   mcs -out:BindingTest.exe VantrelLib.cs test/BindingCases.cs test/BindingTest.cs
//   LD_LIBRARY_PATH=<folder of libVantrelLib.so> mono BindingTest.exe
//
// With --lookup, it calls one export, prints the path of the libVantrelLib.so it loaded and
// exits with 0 when that is VANTREL_EXPECTED_LIBRARY (the check that a dllmap in
// BindingTest.exe.config finds the library).
using System;
using System.Diagnostics;
using System.Reflection;

namespace Vantrel.Tests
{
    static class BindingTest
    {
        static int Main(string[] args)
        {
            if (args.Length == 3 && args[0] == "--scenario")
                return BindingCases.RunScenario(int.Parse(args[1]), args[2]);
            if (args.Length == 1 && args[0] == "--lookup")
            {
                VantrelLib.unmanaged_delete(IntPtr.Zero);
                Console.Out.Flush();
                string loaded = BindingCases.LoadedLibrary();
                Console.Error.WriteLine("library loaded from " + loaded);
                return loaded == Environment.GetEnvironmentVariable("VANTREL_EXPECTED_LIBRARY") ? 0 : 1;
            }
            return RunAll();
        }

        static int RunAll()
        {
            // Mono runs a program as "mono BindingTest.exe"; .NET Framework runs it directly.
            string self = Assembly.GetEntryAssembly().Location;
            string program = self, arguments = "";
            if (Type.GetType("Mono.Runtime") != null)
            {
                program = Process.GetCurrentProcess().MainModule.FileName;
                arguments = "--debug \"" + self + "\"";
            }
            int failed = 0;
            for (int i = 0; i < BindingCases.Scenarios.Length; ++i)
            {
                Outcome outcome = BindingCases.Run(i, program, arguments);
                if (!outcome.Ok) ++failed;
                Console.WriteLine((outcome.Ok ? "PASS " : "FAIL ") + outcome.Name);
                Console.Write(outcome.Report);
            }
            int count = BindingCases.Scenarios.Length;
            Console.WriteLine(failed == 0
                ? "binding test passed: " + count + " scenarios"
                : "binding test FAILED: " + failed + " of " + count + " scenarios");
            return failed == 0 ? 0 : 1;
        }
    }
}
