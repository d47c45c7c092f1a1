// FrameworkHost <samples folder> <work folder>: what a .NET Framework host does with the
// package, run under Mono: checks, plans and renames the split samples with Vantrel.Package,
// meets a failure, renames the cooked pair through the seven exports and through the package
// (the same bytes), and reads the ANSI code page 932 from the netstandard2.0 assembly, which
// takes it from System.Text.Encoding.CodePages. Prints what it did; exit status 0 when all
// came out as expected.
using System;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Text;
using Vantrel;

static class Host
{
    static int failures;

    static void Expect(bool ok, string what)
    {
        Console.WriteLine((ok ? "ok      " : "FAILED  ") + what);
        if (!ok) ++failures;
    }

    static string[] Files(string folder)
    {
        return Directory.GetFiles(folder).Select(Path.GetFileName).OrderBy(n => n, StringComparer.Ordinal).ToArray();
    }

    static int Main(string[] args)
    {
        if (args.Length != 2) return 2;
        string samples = args[0], work = args[1];
        string input = Path.Combine(work, "in"), output = Path.Combine(work, "out");
        Directory.CreateDirectory(input);
        Directory.CreateDirectory(output);
        foreach (string name in new[] { "Hero.uasset", "Hero.uexp", "Villain.uasset", "Villain.uexp" })
            File.Copy(Path.Combine(samples, "split", name), Path.Combine(input, name), true);
        string hero = Path.Combine(input, "Hero.uasset"), villain = Path.Combine(input, "Villain.uasset");

        PackageReport report = Package.Check(villain);
        Expect(report.IsSound && report.Split && report.ObjectName == "Villain" &&
               report.Companions.SequenceEqual(new[] { Path.Combine(input, "Villain.uexp") }),
               "Check: " + report.OwnPath + ", " + report.Releases + ", companions " + string.Join(" ", report.Companions));

        RenameResult plan = Package.Plan(hero, villain, output + "/");
        Expect(plan.Written.Count == 2 && Files(output).Length == 0, "Plan: would write " + string.Join(" ", plan.Written));

        RenameResult result = Package.Rename(hero, villain, output + "/");
        Expect(result.Output == Path.Combine(output, "Hero.uasset") &&
               Files(output).SequenceEqual(new[] { "Hero.uasset", "Hero.uexp" }) &&
               File.ReadAllBytes(Path.Combine(output, "Hero.uexp")).SequenceEqual(File.ReadAllBytes(Path.Combine(input, "Villain.uexp"))),
               "Rename: " + string.Join("; ", result.Changes.Select(c => c.ToString())));

        try
        {
            Package.Rename(Path.Combine(input, "Missing.uasset"), villain, output + "/");
            Expect(false, "a missing package throws");
        }
        catch (VantrelException e)
        {
            Expect(e.Status == VantrelStatus.CannotRead && e.Path == Path.Combine(input, "Missing.uasset"),
                   "a missing package: " + e.Status + ", " + e.Path + ": " + e.Message);
        }

        // The cooked pair, through the seven exports and through the package.
        string cookedHero = Path.Combine(work, "Hero.uasset"), cookedVillain = Path.Combine(work, "Villain.uasset");
        File.Copy(Path.Combine(samples, "Hero.uasset"), cookedHero, true);
        File.Copy(Path.Combine(samples, "Villain.uasset"), cookedVillain, true);
        string raw = Path.Combine(work, "Raw.uasset"), packaged = Path.Combine(work, "Packaged.uasset");
        bool written = VantrelLib.Rename(cookedHero, cookedVillain, raw);
        Console.Out.Flush();
        Package.Rename(cookedHero, cookedVillain, packaged);
        Expect(written && File.ReadAllBytes(raw).SequenceEqual(File.ReadAllBytes(packaged)),
               "RenameUasset and Package.Rename write the same package");

        MethodInfo pathEncodingFor = typeof(VantrelLib).GetMethod("PathEncodingFor", BindingFlags.NonPublic | BindingFlags.Static);
        Encoding shiftJis = (Encoding)pathEncodingFor.Invoke(null, new object[] { 932 });
        Expect(shiftJis.GetBytes("\u65e5\u672c").SequenceEqual(new byte[] { 0x93, 0xFA, 0x96, 0x7B }),
               "the ANSI code page 932: " + shiftJis.WebName);

        Expect(Package.LibraryVersion == typeof(Package).Assembly.GetName().Version.ToString(3),
               "vantrel " + Package.LibraryVersion);
        return failures == 0 ? 0 : 1;
    }
}
