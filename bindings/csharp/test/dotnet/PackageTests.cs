// Vantrel.Package against the built vantrel library (libvantrel.so through LD_LIBRARY_PATH):
// renames, plans and checks of the bundled samples, the failures a host meets with the status
// and path it gets, the arguments refused before the library is called, concurrent calls, and
// the binding's mirror of vantrel.h (its statuses, functions and structure layouts).
//   VANTREL_SOURCE_DIR      the repository (samples/, lib/api/vantrel.h and vantrel.def)
//   VANTREL_RENAME_PROGRAM  the build's vantrel-rename, whose output the binding's must equal
//   VANTREL_API_LAYOUT      the build's vantrel_api_layout (tests/host/api_layout.c)
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Text.RegularExpressions;
using System.Threading.Tasks;
using Xunit;

namespace Vantrel.Tests
{
    public sealed class PackageTests : IDisposable
    {
        readonly string folder;

        public PackageTests()
        {
            folder = Path.Combine(Path.GetTempPath(), "vantrel-package-" + Environment.ProcessId + "-" +
                                  Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
        }

        public void Dispose()
        {
            Directory.Delete(folder, true);
        }

        static string Setting(string name)
        {
            string value = Environment.GetEnvironmentVariable(name);
            Assert.False(string.IsNullOrEmpty(value), name + " is set");
            return value;
        }

        static string Source(string path) { return Path.Combine(Setting("VANTREL_SOURCE_DIR"), path); }

        string In(string path) { return Path.Combine(folder, path); }

        // A copy of samples/<sample> (with its .uexp, when it has one) at In(at).
        string Sample(string sample, string at)
        {
            string target = In(at);
            Directory.CreateDirectory(Path.GetDirectoryName(target));
            File.Copy(Source("samples/" + sample), target);
            string uexp = Path.ChangeExtension(Source("samples/" + sample), ".uexp");
            if (File.Exists(uexp)) File.Copy(uexp, Path.ChangeExtension(target, ".uexp"));
            return target;
        }

        static string[] Files(string path)
        {
            return Directory.GetFiles(path).Select(Path.GetFileName).OrderBy(n => n, StringComparer.Ordinal).ToArray();
        }

        [Fact]
        public void RenameWritesWhatTheProgramWrites()
        {
            string hero = Sample("Hero.uasset", "in/Hero.uasset"), villain = Sample("Villain.uasset", "in/Villain.uasset");
            string output = In("out/Hero.uasset");
            Directory.CreateDirectory(In("out"));
            RenameResult result = Vantrel.Package.Rename(hero, villain, output);
            Assert.Equal(output, result.Output);
            Assert.Equal(new[] { output }, result.Written);
            Assert.Empty(result.Copied);
            Assert.Empty(result.Removed);
            Assert.Contains(result.Changes, c => c.Before == "/Game/Characters/Villain" && c.After == "/Game/Characters/Hero");
            Assert.All(result.Changes, c => Assert.Contains("Villain", c.Before));

            // The program renames through the same core: the same bytes.
            string program = In("program/Hero.uasset");
            Directory.CreateDirectory(In("program"));
            ProcessStartInfo start = new ProcessStartInfo(Setting("VANTREL_RENAME_PROGRAM"));
            foreach (string argument in new[] { hero, villain, program }) start.ArgumentList.Add(argument);
            start.RedirectStandardOutput = true;
            using (Process child = Process.Start(start))
            {
                child.StandardOutput.ReadToEnd();
                child.WaitForExit();
                Assert.Equal(0, child.ExitCode);
            }
            Assert.Equal(File.ReadAllBytes(program), File.ReadAllBytes(output));

            PackageReport report = Vantrel.Package.Check(output);
            Assert.True(report.IsSound, report.Message);
            Assert.Equal("/Game/Characters/Hero", report.OwnPath);
        }

        [Fact]
        public void ASplitPackageTakesItsUexpIntoAFolder()
        {
            string hero = Sample("split/Hero.uasset", "in/Hero.uasset");
            string villain = Sample("split/Villain.uasset", "in/Villain.uasset");
            Directory.CreateDirectory(In("out"));
            RenameResult result = Vantrel.Package.Rename(hero, villain, In("out") + Path.DirectorySeparatorChar);
            Assert.Equal(In("out/Hero.uasset"), result.Output);
            Assert.Equal(new[] { In("out/Hero.uasset"), In("out/Hero.uexp") }, result.Written.OrderBy(p => p, StringComparer.Ordinal));
            Assert.Equal(new[] { In("out/Hero.uexp") }, result.Copied);
            Assert.Equal(File.ReadAllBytes(In("in/Villain.uexp")), File.ReadAllBytes(In("out/Hero.uexp")));
            Assert.Equal(new[] { "Hero.uasset", "Hero.uexp" }, Files(In("out")));
        }

        [Fact]
        public void APlanWritesNothingAndSaysWhatARenameWould()
        {
            string hero = Sample("split/Hero.uasset", "in/Hero.uasset");
            string villain = Sample("split/Villain.uasset", "in/Villain.uasset");
            Directory.CreateDirectory(In("out"));
            RenameResult plan = Vantrel.Package.Plan(hero, villain, In("out/Hero.uasset"));
            Assert.Empty(Files(In("out")));
            RenameResult done = Vantrel.Package.Rename(hero, villain, In("out/Hero.uasset"));
            Assert.Equal(done.Output, plan.Output);
            Assert.Equal(done.Written, plan.Written);
            Assert.Equal(done.Copied, plan.Copied);
            Assert.Equal(done.Changes.Select(c => c.ToString()), plan.Changes.Select(c => c.ToString()));
        }

        [Fact]
        public void OptionsReachTheLibrary()
        {
            string hero = Sample("split/Hero.uasset", "in/Hero.uasset");
            string villain = Sample("split/Villain.uasset", "in/Villain.uasset");
            string output = In("out/Hero.uasset");
            Directory.CreateDirectory(In("out"));

            // Alone, the package keeps the .uexp beside the output: refused while none is there.
            VantrelException missing = Assert.Throws<VantrelException>(() => Vantrel.Package.Rename(hero, villain, output, new RenameOptions { NoCompanions = true }));
            Assert.Equal(VantrelStatus.CompanionMissing, missing.Status);
            Assert.Empty(Files(In("out")));
            File.Copy(In("in/Villain.uexp"), In("out/Hero.uexp"));
            RenameResult alone = Vantrel.Package.Rename(hero, villain, output, new RenameOptions { NoCompanions = true });
            Assert.Equal(new[] { output }, alone.Written);
            Assert.Equal(new[] { "Hero.uasset", "Hero.uexp" }, Files(In("out")));
            Assert.Empty(alone.Backups);

            File.WriteAllText(output, "older");
            RenameResult kept = Vantrel.Package.Rename(hero, villain, output, new RenameOptions { Backup = true, Wait = TimeSpan.FromSeconds(5) });
            Assert.Equal("older", File.ReadAllText(output + ".bak"));
            Assert.Equal(new[] { output + ".bak", In("out/Hero.uexp.bak") }, kept.Backups);

            // Other engine layouts: refused, unless allowed.
            string cooked = Sample("Hero.uasset", "old/Hero.uasset");
            VantrelException refused = Assert.Throws<VantrelException>(() => Vantrel.Package.Plan(cooked, villain, In("out/Other.uasset")));
            Assert.Equal(VantrelStatus.OtherVersion, refused.Status);
            Vantrel.Package.Plan(cooked, villain, In("out/Other.uasset"), new RenameOptions { AllowOtherVersion = true });
        }

        public static IEnumerable<object[]> Failures()
        {
            // name, first, second, output (as paths below the test's folder), status, the path
            // the exception names.
            yield return new object[] { "a missing first package", "in/Missing.uasset", "in/Villain.uasset", "out/Hero.uasset",
                                        VantrelStatus.CannotRead, "in/Missing.uasset" };
            yield return new object[] { "a file that is no package", "in/Hero.uasset", "in/notes.uasset", "out/Hero.uasset",
                                        VantrelStatus.NotAPackage, "in/notes.uasset" };
            yield return new object[] { "an output of another kind", "in/Hero.uasset", "in/Villain.uasset", "out/Hero.txt",
                                        VantrelStatus.OutputName, "out/Hero.txt" };
            yield return new object[] { "a split package without its .uexp", "split/Hero.uasset", "bare/Villain.uasset", "out/Hero.uasset",
                                        VantrelStatus.CompanionMissing, null };
            yield return new object[] { "a .uexp cut short", "split/Hero.uasset", "short/Villain.uasset", "out/Hero.uasset",
                                        VantrelStatus.CompanionBad, "short/Villain.uexp" };
            yield return new object[] { "packages of two layouts", "in/Hero.uasset", "split/Villain.uasset", "out/Hero.uasset",
                                        VantrelStatus.OtherVersion, "split/Villain.uasset" };
            yield return new object[] { "a package damaged after its tag", "in/Hero.uasset", "damaged/Villain.uasset", "out/Hero.uasset",
                                        VantrelStatus.Damaged, "damaged/Villain.uasset" };
        }

        void MakeInputs()
        {
            Sample("Hero.uasset", "in/Hero.uasset");
            Sample("Villain.uasset", "in/Villain.uasset");
            Sample("split/Hero.uasset", "split/Hero.uasset");
            Sample("split/Villain.uasset", "split/Villain.uasset");
            File.WriteAllText(In("in/notes.uasset"), "not a package\n");
            Directory.CreateDirectory(In("bare"));
            File.Copy(Source("samples/split/Villain.uasset"), In("bare/Villain.uasset"));
            Sample("split/Villain.uasset", "short/Villain.uasset");
            File.WriteAllBytes(In("short/Villain.uexp"), File.ReadAllBytes(In("short/Villain.uexp")).Take(3).ToArray());
            byte[] damaged = File.ReadAllBytes(Source("samples/Villain.uasset"));
            Directory.CreateDirectory(In("damaged"));
            File.WriteAllBytes(In("damaged/Villain.uasset"), damaged.Take(64).ToArray());
        }

        [Theory]
        [MemberData(nameof(Failures))]
        public void AFailureThrowsWithItsStatusAndPathAndLeavesTheOutput(string name, string first, string second,
                                                                         string output, VantrelStatus status, string path)
        {
            MakeInputs();
            Directory.CreateDirectory(In("out"));
            File.WriteAllText(In("out/Hero.uasset"), "kept");
            foreach (bool plan in new[] { true, false })
            {
                VantrelException e = Assert.Throws<VantrelException>(() =>
                    plan ? Vantrel.Package.Plan(In(first), In(second), In(output)) : Vantrel.Package.Rename(In(first), In(second), In(output)));
                Assert.True(status == e.Status, name + ": " + e.Status + " (" + e.Message + ")");
                if (path != null) Assert.Equal(In(path), e.Path);
                Assert.False(string.IsNullOrWhiteSpace(e.Message), name + ": a message");
                Assert.DoesNotContain('\n', e.Message);
            }
            Assert.Equal(new[] { "Hero.uasset" }, Files(In("out")));
            Assert.Equal("kept", File.ReadAllText(In("out/Hero.uasset")));
        }

        [Fact]
        public void FinishCompletesACutShortSetAndFindsNothingLeft()
        {
            // What a writer killed after its record leaves: the new package still a temporary,
            // named by a whole record.
            const string temporary = "Hero.uasset.4000000-1-0.vtmp";
            byte[] package = File.ReadAllBytes(Sample("Hero.uasset", "out/" + temporary));
            string text = "vantrel set 1\nmove " + temporary.Length + ":" + temporary + " 11:Hero.uasset\n";
            ulong hash = 0xcbf29ce484222325;
            foreach (byte b in Encoding.UTF8.GetBytes(text)) hash = (hash ^ b) * 0x100000001b3;
            File.WriteAllText(In("out/Hero.vset"), text + "end 1 " + text.Length + " " + hash.ToString("x16") + "\n");

            Assert.Equal(new[] { In("out/Hero") }, Vantrel.Package.Finish(In("out"), dryRun: true));
            Assert.Equal(new[] { "Hero.uasset.4000000-1-0.vtmp", "Hero.vset" }, Files(In("out")));
            Assert.Equal(new[] { In("out/Hero") }, Vantrel.Package.Finish(In("out/Hero.uasset")));
            Assert.Equal(new[] { "Hero.uasset" }, Files(In("out")));
            Assert.Equal(package, File.ReadAllBytes(In("out/Hero.uasset")));
            Assert.Empty(Vantrel.Package.Finish(In("out")));
            Assert.Throws<ArgumentNullException>(() => Vantrel.Package.Finish(null));
        }

        [Fact]
        public void ACheckReportsTheSetAndTheIdentity()
        {
            MakeInputs();
            PackageReport cooked = Vantrel.Package.Check(In("in/Hero.uasset"));
            Assert.Equal(VantrelStatus.Ok, cooked.Status);
            Assert.True(cooked.IsSound);
            Assert.Equal("", cooked.Message);
            Assert.True(cooked.Cooked);
            Assert.False(cooked.Split);
            Assert.Empty(cooked.Companions);
            Assert.Equal("/Game/Characters/Hero", cooked.OwnPath);
            Assert.Equal("Hero", cooked.ObjectName);
            Assert.Contains("Hero", cooked.OwnNames);
            Assert.Equal("", cooked.IdentityProblem);
            Assert.NotEqual("", cooked.Releases);

            PackageReport split = Vantrel.Package.Check(In("split/Villain.uasset"));
            Assert.True(split.IsSound, split.Message);
            Assert.True(split.Split);
            Assert.Equal(new[] { In("split/Villain.uexp") }, split.Companions);
            Assert.Equal("Villain", split.ObjectName);
            Assert.NotEqual(cooked.Releases, split.Releases);

            // Unsound packages are reports, not exceptions.
            PackageReport notes = Vantrel.Package.Check(In("in/notes.uasset"));
            Assert.Equal(VantrelStatus.NotAPackage, notes.Status);
            Assert.False(notes.IsSound);
            Assert.Equal(In("in/notes.uasset"), notes.Path);
            Assert.NotEqual("", notes.Message);
            Assert.Equal("", notes.OwnPath);
            Assert.Equal(VantrelStatus.CannotRead, Vantrel.Package.Check(In("in/Missing.uasset")).Status);
            Assert.Equal(VantrelStatus.CompanionBad, Vantrel.Package.Check(In("short/Villain.uasset")).Status);
        }

        [Fact]
        public void PathsCrossAsUtf8()
        {
            string hero = Sample("split/Hero.uasset", "entr\u00e9e \u65e5\u672c/Hero.uasset");
            string villain = Sample("split/Villain.uasset", "entr\u00e9e \u65e5\u672c/Villain.uasset");
            Directory.CreateDirectory(In("sortie \u00e9t\u00e9"));
            RenameResult result = Vantrel.Package.Rename(hero, villain, In("sortie \u00e9t\u00e9/H\u00e9ros.uasset"));
            Assert.Equal(In("sortie \u00e9t\u00e9/H\u00e9ros.uasset"), result.Output);
            Assert.True(File.Exists(In("sortie \u00e9t\u00e9/H\u00e9ros.uexp")));
            VantrelException e = Assert.Throws<VantrelException>(() =>
                Vantrel.Package.Rename(In("entr\u00e9e \u65e5\u672c/Absent\u00e9.uasset"), villain, In("x.uasset")));
            Assert.Equal(In("entr\u00e9e \u65e5\u672c/Absent\u00e9.uasset"), e.Path);
        }

        // The values refused for any path: null, empty, with a zero character, with a lone
        // surrogate (not UTF-16, so not UTF-8 either). By index: xunit would replace a lone
        // surrogate in a theory's data.
        static readonly string[] BadValues = { null, "", "Hero\0.uasset", "Hero\ud800.uasset", "\udc00" };

        public static IEnumerable<object[]> BadArguments()
        {
            // which argument (0: namesFrom, 1: contentFrom, 2: output, 3: Check's path), value.
            foreach (int argument in new[] { 0, 1, 2, 3 })
                for (int value = 0; value < BadValues.Length; ++value)
                    yield return new object[] { argument, value };
        }

        [Theory]
        [MemberData(nameof(BadArguments))]
        public void ArgumentsTheLibraryCannotTakeAreRefusedWithTheirName(int argument, int value)
        {
            string[] names = { "namesFrom", "contentFrom", "output", "path" };
            string[] args = { In("a.uasset"), In("b.uasset"), In("c.uasset") };
            string bad = BadValues[value];
            Action call;
            if (argument == 3)
                call = () => Vantrel.Package.Check(bad);
            else
            {
                args[argument] = bad;
                call = () => Vantrel.Package.Rename(args[0], args[1], args[2]);
            }
            ArgumentException e = (ArgumentException)Assert.Throws(
                bad == null ? typeof(ArgumentNullException) : typeof(ArgumentException), call);
            Assert.Equal(names[argument], e.ParamName);
        }

        [Theory]
        [InlineData(0.0)]
        [InlineData(-1.0)]
        [InlineData(5e9)]
        public void AWaitOutsideTheLibrarysRangeIsRefused(double milliseconds)
        {
            ArgumentOutOfRangeException e = Assert.Throws<ArgumentOutOfRangeException>(() =>
                Vantrel.Package.Plan(In("a.uasset"), In("b.uasset"), In("c.uasset"),
                             new RenameOptions { Wait = TimeSpan.FromMilliseconds(milliseconds) }));
            Assert.Equal("options", e.ParamName);
        }

        [Fact]
        public void CallsFromManyThreadsAtOnce()
        {
            string hero = Sample("split/Hero.uasset", "in/Hero.uasset");
            string villain = Sample("split/Villain.uasset", "in/Villain.uasset");
            Directory.CreateDirectory(In("shared"));
            // 16 renames into outputs of their own and 8 into one set, with checks between.
            Parallel.For(0, 24, new ParallelOptions { MaxDegreeOfParallelism = 8 }, i =>
            {
                string output = i < 16 ? In("own" + i + "/Hero.uasset") : In("shared/Hero.uasset");
                Directory.CreateDirectory(Path.GetDirectoryName(output));
                RenameResult result = Vantrel.Package.Rename(hero, villain, output);
                Assert.Equal(output, result.Output);
                Assert.True(Vantrel.Package.Check(villain).IsSound);
            });
            byte[] expected = File.ReadAllBytes(In("own0/Hero.uasset"));
            for (int i = 1; i < 16; ++i) Assert.Equal(expected, File.ReadAllBytes(In("own" + i + "/Hero.uasset")));
            Assert.Equal(expected, File.ReadAllBytes(In("shared/Hero.uasset")));
            Assert.Equal(new[] { "Hero.uasset", "Hero.uexp" }, Files(In("shared")));
        }

        // ---- The binding's mirror of vantrel.h ------------------------------------------------

        [Fact]
        public void TheStatusesAreTheHeadersWithTheirValues()
        {
            string header = File.ReadAllText(Source("lib/api/vantrel.h"));
            Match body = Regex.Match(header, @"typedef enum vantrel_status \{(.*?)\} vantrel_status;", RegexOptions.Singleline);
            Assert.True(body.Success, "vantrel.h declares enum vantrel_status");
            Dictionary<string, int> c = Regex.Matches(body.Groups[1].Value, @"VANTREL_([A-Z_]+)\s*=\s*(\d+)")
                .ToDictionary(m => string.Concat(m.Groups[1].Value.Split('_').Select(w => w[0] + w.Substring(1).ToLowerInvariant())),
                              m => int.Parse(m.Groups[2].Value));
            Dictionary<string, int> cs = Enum.GetValues<VantrelStatus>().ToDictionary(s => s.ToString(), s => (int)s);
            Assert.Equal(c.OrderBy(e => e.Value), cs.OrderBy(e => e.Value));
            // The library has a word for each, and none for the next value.
            foreach (VantrelStatus status in Enum.GetValues<VantrelStatus>())
                Assert.NotEqual("unknown", Vantrel.Package.StatusName(status));
            Assert.Equal("unknown", Vantrel.Package.StatusName((VantrelStatus)cs.Count));
            Assert.Equal("ok", Vantrel.Package.StatusName(VantrelStatus.Ok));
        }

        [Fact]
        public void TheImportsAreTheFunctionsOfVantrelDef()
        {
            string[] listed = File.ReadAllLines(Source("lib/api/vantrel.def"))
                .Select(l => Regex.Match(l, @"^\s*(vantrel_\w+)\s+@\d+"))
                .Where(m => m.Success).Select(m => m.Groups[1].Value).OrderBy(n => n, StringComparer.Ordinal).ToArray();
            Assert.NotEmpty(listed);
            string[] imported = typeof(ApiNative).GetMethods(BindingFlags.NonPublic | BindingFlags.Static)
                .Select(m => m.Name).Where(n => n.StartsWith("vantrel_", StringComparison.Ordinal))
                .Distinct().OrderBy(n => n, StringComparer.Ordinal).ToArray();
            Assert.Equal(listed, imported);
        }

        [Fact]
        public void TheStructuresHaveTheCLayout()
        {
            Dictionary<string, Type> mirrors = new Dictionary<string, Type>
            {
                { "vantrel_options", typeof(ApiNative.Options) }, { "vantrel_name_change", typeof(ApiNative.NameChange) },
                { "vantrel_result", typeof(ApiNative.Result) }, { "vantrel_report", typeof(ApiNative.Report) },
            };
            ProcessStartInfo start = new ProcessStartInfo(Setting("VANTREL_API_LAYOUT")) { RedirectStandardOutput = true };
            string[] lines;
            using (Process layout = Process.Start(start))
            {
                lines = layout.StandardOutput.ReadToEnd().Split('\n', StringSplitOptions.RemoveEmptyEntries);
                layout.WaitForExit();
                Assert.Equal(0, layout.ExitCode);
            }
            HashSet<string> seen = new HashSet<string>();
            foreach (string line in lines)
            {
                string[] parts = line.Split(' ');
                Type mirror = mirrors[parts[0]];
                long offset = long.Parse(parts[2]);
                if (parts[1] == "sizeof")
                    Assert.True(offset == Marshal.SizeOf(mirror), parts[0] + ": sizeof " + offset + " in C, " + Marshal.SizeOf(mirror) + " in C#");
                else
                {
                    Assert.True(offset == (long)Marshal.OffsetOf(mirror, parts[1]), parts[0] + "." + parts[1] + " at " + offset + " in C");
                    seen.Add(mirror.Name + "." + parts[1]);
                }
            }
            foreach (Type mirror in mirrors.Values)
                foreach (FieldInfo field in mirror.GetFields())
                    Assert.Contains(mirror.Name + "." + field.Name, seen);
        }

        [Fact]
        public void TheLibraryIsOfTheBindingsVersion()
        {
            Version assembly = typeof(Vantrel.Package).Assembly.GetName().Version;
            Assert.Equal(assembly.ToString(3), Vantrel.Package.LibraryVersion);
        }
    }
}
