// NugetApp <samples folder> <work folder>: renames, plans and checks the bundled samples
// through Vantrel.Package and renames the cooked pair through the seven exports, as the
// package's program of each kind (.NET 8, .NET 10, trimmed, native AOT, Windows under Wine)
// runs it. With VANTREL_EXPECTED_ACP (a Windows process's ANSI code page), also that the seven
// exports get narrow paths in it. Prints each step; exit status 0 when every one came out as
// expected.
using System;
using System.IO;
using System.Linq;
using Vantrel;

int failures = 0;
void Expect(bool ok, string what)
{
    Console.WriteLine((ok ? "ok      " : "FAILED  ") + what);
    if (!ok) ++failures;
}

if (args.Length != 2) return 2;
string samples = args[0], work = args[1];
string input = Path.Combine(work, "in"), output = Path.Combine(work, "out");
Directory.CreateDirectory(input);
Directory.CreateDirectory(output);
foreach (string name in new[] { "Hero.uasset", "Hero.uexp", "Villain.uasset", "Villain.uexp" })
    File.Copy(Path.Combine(samples, "split", name), Path.Combine(input, name), true);
string hero = Path.Combine(input, "Hero.uasset"), villain = Path.Combine(input, "Villain.uasset");
string folder = output + Path.DirectorySeparatorChar;

Console.WriteLine(Environment.Version + ", vantrel " + Package.LibraryVersion);
PackageReport report = Package.Check(villain);
Expect(report.IsSound && report.Split && report.OwnNames.Contains("Villain"),
       "Check: " + report.OwnPath + " (" + report.Releases + "), " + string.Join(" ", report.Companions));

RenameResult plan = Package.Plan(hero, villain, folder);
Expect(plan.Written.Count == 2 && Directory.GetFiles(output).Length == 0,
       "Plan: " + string.Join(", ", plan.Changes.Select(c => c.ToString())));

RenameResult result = Package.Rename(hero, villain, folder, new RenameOptions { Wait = TimeSpan.FromSeconds(10) });
Expect(result.Output == Path.Combine(output, "Hero.uasset") && result.Copied.SequenceEqual(new[] { Path.Combine(output, "Hero.uexp") }) &&
       Package.Check(result.Output).ObjectName == "Hero",
       "Rename: wrote " + string.Join(", ", result.Written));

// The seven exports (their paths without a '.', which they cut at).
string cookedHero = Path.Combine(work, "Hero.uasset"), cookedVillain = Path.Combine(work, "Villain.uasset");
File.Copy(Path.Combine(samples, "Hero.uasset"), cookedHero, true);
File.Copy(Path.Combine(samples, "Villain.uasset"), cookedVillain, true);
bool written = VantrelLib.Rename(cookedHero, cookedVillain, Path.Combine(work, "Raw.uasset"));
Console.Out.Flush();
Package.Rename(cookedHero, cookedVillain, Path.Combine(work, "Packaged.uasset"));
Expect(written && File.ReadAllBytes(Path.Combine(work, "Raw.uasset")).SequenceEqual(File.ReadAllBytes(Path.Combine(work, "Packaged.uasset"))),
       "RenameUasset and Package.Rename write the same package");
// A Windows process (under Wine: the code page of its locale) passes the seven exports its
// narrow strings in the ANSI code page: a package in a folder whose name only that code page
// holds is read.
string? acp = Environment.GetEnvironmentVariable("VANTREL_EXPECTED_ACP");
if (!string.IsNullOrEmpty(acp))
{
    Expect(VantrelLib.PathEncoding.CodePage == int.Parse(acp),
           "the ANSI code page: " + VantrelLib.PathEncoding.WebName + " (" + VantrelLib.PathEncoding.CodePage + ")");
    string named = Path.Combine(work, acp == "932" ? "\u65e5\u672c" : "H\u00e9ros");
    Directory.CreateDirectory(named);
    File.Copy(cookedHero, Path.Combine(named, "Hero.uasset"), true);
    string firstCut, secondCut;
    bool renamed = VantrelLib.Rename(Path.Combine(named, "Hero.uasset"), cookedVillain, Path.Combine(named, "Out.uasset"),
                                     out firstCut, out secondCut);
    Console.Out.Flush();
    Expect(renamed && firstCut == Path.Combine(named, "Hero") &&
           File.ReadAllBytes(Path.Combine(named, "Out.uasset")).SequenceEqual(File.ReadAllBytes(Path.Combine(work, "Raw.uasset"))),
           "RenameUasset reads and writes in " + named + " through narrow names");
}
// Last: under Wine 8, a native library's calls after a managed exception hang (Wine's frame
// list keeps the exception's frame, and the library's next SEH exception recurses on it).
try
{
    Package.Rename(hero, Path.Combine(input, "Missing.uasset"), folder);
    Expect(false, "a missing package throws");
}
catch (VantrelException e)
{
    Expect(e.Status == VantrelStatus.CannotRead && e.Path == Path.Combine(input, "Missing.uasset"),
           "a failed rename: " + e.Status + " | " + e.Path + " | " + e.Message);
}

return failures == 0 ? 0 : 1;
