// The test cases of the C# binding, shared by the Mono program (BindingTest.cs) and the xunit
// tests on .NET (dotnet/): one table of scenarios, each run in a child process of its own (the
// test program started again with --scenario), so that its standard output holds exactly the
// lines the library printed, which the parent compares with the lines expected. Within a
// scenario, failed checks go to stderr and make the child exit with 1.
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Text;
using System.Text.RegularExpressions;

namespace Vantrel.Tests
{
    // The library's lines, as base/messages.h has them.
    public static class Messages
    {
        public const string Attached = "DllMain DLL_PROCESS_ATTACH: Vantrel.dll attached";
        public const string NotTwo = "Error: Failed to find first or second occurance of filename.";
        public const string MoreThanTwo = "Error: Found more than 2 occurances of filename.";
        public static string ReadFailed(string path) { return "VantrelLib.RenameUasset Error: Failed to read " + path; }
        public static string BadLayout(string path) { return "VantrelLib.RenameUasset Error: Unexpected package layout in " + path; }
        public static string OpenFailed(string path) { return "VantrelLib.RenameUasset: Failed to open " + path + " for writing."; }
        public static string Wrote(string path) { return "VantrelLib.RenameUasset: Wrote " + path; }
    }

    // The package format's fixed positions, read from their one home in the library's sources
    // (lib/package/fixed_positions.h, named by VANTREL_FIXED_POSITIONS_HEADER), so that the
    // tests never restate them.
    public static class Layout
    {
        static readonly string Text = File.ReadAllText(HeaderPath());
        public static readonly uint[] HeaderPatchOffsets = Numbers(@"kHeaderPatchOffsets\[\d+\]\s*=\s*\{([^}]*)\}");
        public static readonly int IndirectWordSource = (int)Numbers(@"kIndirectWordSource\s*=\s*(\d+)")[0];
        public static readonly int IndirectWordDistance = (int)Numbers(@"kIndirectWordDistance\s*=\s*(\d+)")[0];
        public static readonly int NameEntryOverhead = (int)Numbers(@"kNameEntryOverhead\s*=\s*(\d+)")[0];

        static string HeaderPath()
        {
            string path = Environment.GetEnvironmentVariable("VANTREL_FIXED_POSITIONS_HEADER");
            if (string.IsNullOrEmpty(path))
                throw new InvalidOperationException("VANTREL_FIXED_POSITIONS_HEADER must name lib/package/fixed_positions.h");
            return path;
        }

        static uint[] Numbers(string pattern)
        {
            Match m = Regex.Match(Text, pattern);
            if (!m.Success) throw new InvalidOperationException("lib/package/fixed_positions.h lacks " + pattern);
            return m.Groups[1].Value.Split(',').Select(n => uint.Parse(n.Trim())).ToArray();
        }
    }

    // A package shaped the way the rename expects it, as the testkit's builder makes them: a
    // 192-byte summary (the tag, filler, offset words at the seven patched positions), the name
    // table (per entry: int32 length, the text with its zero, a 4-byte hash), a 64-byte table
    // whose word at +32 is the first export's data offset, and a body of digits and zeros.
    public sealed class Package
    {
        const uint PackageTag = 0x9E2A83C1;
        const int SummarySize = 192;
        const int TableSize = 64;

        public byte[] Bytes;
        public readonly List<int> Entries = new List<int>();
        public readonly List<int> EntrySizes = new List<int>();
        public int Table;

        public static Package Build(params string[] names)
        {
            Package package = new Package();
            List<byte> bytes = new List<byte>(Enumerable.Repeat((byte)0x11, SummarySize));
            for (int i = 0; i < names.Length; ++i)
            {
                byte[] text = VantrelLib.ToNarrow(names[i]);
                package.Entries.Add(bytes.Count);
                package.EntrySizes.Add(text.Length + Layout.NameEntryOverhead);
                bytes.AddRange(BitConverter.GetBytes((uint)text.Length));
                bytes.AddRange(text);
                bytes.AddRange(BitConverter.GetBytes(0x80A0C0E0u + (uint)i));
            }
            package.Table = bytes.Count;
            int bodyStart = package.Table + TableSize;
            bytes.AddRange(Enumerable.Repeat((byte)0x22, TableSize));
            const int bodySize = 256;
            for (int i = 0; i < bodySize; ++i)
                bytes.Add(i % 13 == 0 ? (byte)0 : (byte)('0' + i % 10));
            int end = bodyStart + bodySize;

            package.Bytes = bytes.ToArray();
            SetWord(package.Bytes, 0, PackageTag);
            SetWord(package.Bytes, package.Table + Layout.IndirectWordDistance, (uint)bodyStart);
            int t = package.Table;
            uint[] words = { (uint)bodyStart, (uint)t, (uint)(t + 16), (uint)(t + 48), (uint)end,
                             (uint)(end - 4), (uint)(t + 40) };
            for (int i = 0; i < 7; ++i) SetWord(package.Bytes, (int)Layout.HeaderPatchOffsets[i], words[i]);
            return package;
        }

        public static uint Word(byte[] bytes, int pos) { return BitConverter.ToUInt32(bytes, pos); }

        public static void SetWord(byte[] bytes, int pos, uint value)
        {
            for (int i = 0; i < 4; ++i) bytes[pos + i] = (byte)(value >> (8 * i));
        }

        // What the rename writes: second's bytes with the header words and the word at
        // (word at 61) + 32 shifted by the change in size, and its first two entries replaced
        // by first's first two.
        public static byte[] Renamed(Package first, Package second)
        {
            int delta = first.EntrySizes[0] + first.EntrySizes[1] - second.EntrySizes[0] -
                        second.EntrySizes[1];
            byte[] b = (byte[])second.Bytes.Clone();
            int indirect = (int)Word(b, Layout.IndirectWordSource) + Layout.IndirectWordDistance;
            SetWord(b, indirect, Word(b, indirect) + (uint)delta);
            foreach (uint at in Layout.HeaderPatchOffsets)
                SetWord(b, (int)at, Word(b, (int)at) + (uint)delta);
            List<byte> output = new List<byte>();
            output.AddRange(b.Take(second.Entries[0]));
            output.AddRange(first.Bytes.Skip(first.Entries[0]).Take(first.EntrySizes[0]));
            int after1 = second.Entries[0] + second.EntrySizes[0];
            output.AddRange(b.Skip(after1).Take(second.Entries[1] - after1));
            output.AddRange(first.Bytes.Skip(first.Entries[1]).Take(first.EntrySizes[1]));
            output.AddRange(b.Skip(second.Entries[1] + second.EntrySizes[1]));
            return output.ToArray();
        }
    }

    // The checks of one scenario, run in the child.
    public sealed class Checks
    {
        public int Failures;

        public void True(bool ok, string what)
        {
            if (ok) return;
            ++Failures;
            Console.Error.WriteLine("  check failed: " + what);
        }

        public void Equal<T>(T expected, T actual, string what)
        {
            if (EqualityComparer<T>.Default.Equals(expected, actual)) return;
            ++Failures;
            Console.Error.WriteLine("  check failed: " + what + ": expected <" + expected +
                                    ">, got <" + actual + ">");
        }

        public void SameBytes(byte[] expected, byte[] actual, string what)
        {
            True(actual != null && expected.SequenceEqual(actual), what);
        }

        public void Throws<E>(Action body, string what) where E : Exception
        {
            try
            {
                body();
            }
            catch (E)
            {
                return;
            }
            catch (Exception e)
            {
                True(false, what + ": threw " + e.GetType().Name);
                return;
            }
            True(false, what + ": did not throw");
        }

        // body throws exactly E (not a subclass) naming the argument parameter.
        public void ThrowsArgument<E>(Action body, string parameter, string what) where E : ArgumentException
        {
            try
            {
                body();
            }
            catch (Exception e)
            {
                True(e.GetType() == typeof(E), what + ": threw " + e.GetType().Name + ", not " + typeof(E).Name);
                ArgumentException argument = e as ArgumentException;
                if (argument != null) Equal(parameter, argument.ParamName, what + ": ParamName");
                return;
            }
            True(false, what + ": did not throw");
        }

        // The names of the files in folder, sorted, joined by spaces.
        public static string Names(string folder)
        {
            string[] names = Directory.GetFiles(folder).Select(Path.GetFileName).ToArray();
            Array.Sort(names, StringComparer.Ordinal);
            return string.Join(" ", names);
        }
    }

    public sealed class Scenario
    {
        public string Name;
        public Action<string, Checks> Run;                 // in the child, in a fresh folder
        public Func<string, IEnumerable<string>> Printed;  // the library's lines, for the folder
    }

    public static class BindingCases
    {
        static string In(string folder, string name) { return Path.Combine(folder, name); }

        // The path as the library cuts it: up to its first '.'.
        static string Cut(string path)
        {
            int dot = path.IndexOf('.');
            return dot < 0 ? path : path.Substring(0, dot);
        }

        static readonly string[] Hero = { "/Game/Chars/Hero", "Hero", "/Script/Engine" };
        static readonly string[] Villain = { "/Game/Chars/Villain", "Villain", "/Script/Engine" };

        static void WritePackages(string folder)
        {
            File.WriteAllBytes(In(folder, "Hero.uasset"), Package.Build(Hero).Bytes);
            File.WriteAllBytes(In(folder, "Villain.uasset"), Package.Build(Villain).Bytes);
        }

        public static readonly Scenario[] Scenarios =
        {
            new Scenario
            {
                Name = "narrow strings (the library is not loaded)",
                Run = (folder, check) =>
                {
                    byte[] narrow = VantrelLib.ToNarrow(@"C:\mods\Hero.uasset");
                    check.Equal(20, narrow.Length, "ToNarrow adds one zero byte");
                    check.Equal((byte)0, narrow[19], "ToNarrow ends with zero");
                    check.Equal(@"C:\mods\Hero.uasset", VantrelLib.FromNarrow(narrow), "round trip");
                    check.Equal("AB", VantrelLib.FromNarrow(new byte[] { 65, 66, 0, 67, 0 }),
                                "FromNarrow stops at the first zero");
                    check.Equal("C", VantrelLib.FromNarrow(new byte[] { 65, 66, 0, 67, 0 }, 3),
                                "FromNarrow from an index");
                    check.Equal("AB", VantrelLib.FromNarrow(new byte[] { 65, 66 }),
                                "FromNarrow without a zero takes the whole array");
                    check.Equal("H\u00e9ros", VantrelLib.FromNarrow(VantrelLib.ToNarrow("H\u00e9ros")),
                                "round trip of a non-ASCII name");
                    check.Throws<ArgumentException>(() => VantrelLib.ToNarrow("Hero\0.uasset"),
                                                    "a zero character is refused");
                    check.Throws<ArgumentException>(() => VantrelLib.ToNarrow("Hero\ud800"),
                                                    "an unencodable character is refused");
                },
                Printed = folder => new string[0],
            },
            new Scenario
            {
                Name = "path helpers",
                Run = (folder, check) =>
                {
                    byte[] path = VantrelLib.ToNarrow(@"C:\mods.new\Hero.uasset");
                    byte[] before = (byte[])path.Clone();
                    VantrelLib.RemoveExtension(path);
                    check.Equal(@"C:\mods", VantrelLib.FromNarrow(path), "RemoveExtension, raw");
                    before[7] = 0;
                    check.SameBytes(before, path, "RemoveExtension writes one byte, the first '.'");
                    check.Equal(@"C:\mods", VantrelLib.RemoveExtension(@"C:\mods.new\Hero.uasset"),
                                "RemoveExtension cuts at the first '.' of the whole path");
                    check.Equal("Hero", VantrelLib.RemoveExtension("Hero"), "RemoveExtension without '.'");

                    byte[] mixed = VantrelLib.ToNarrow(@"C:\mods/new\Hero.uasset");
                    check.Equal(12, VantrelLib.TurnPathIntoFilename(mixed),
                                "TurnPathIntoFilename: index after the last separator");
                    check.Equal("Hero.uasset", VantrelLib.TurnPathIntoFilename(@"C:\mods/new\Hero.uasset"),
                                "TurnPathIntoFilename, either separator");
                    check.Equal("Hero", VantrelLib.TurnPathIntoFilename("Hero"),
                                "TurnPathIntoFilename without separator");
                    check.Equal("", VantrelLib.TurnPathIntoFilename("mods/"),
                                "TurnPathIntoFilename of a folder path");
                    VantrelLib.unmanaged_delete(IntPtr.Zero);
                },
                Printed = folder => new[] { Messages.Attached },
            },
            new Scenario
            {
                Name = "search",
                Run = (folder, check) =>
                {
                    Package p = Package.Build(Hero);
                    check.Equal((uint)p.Entries[0] + 4, VantrelLib.FindPath("hero", p.Bytes),
                                "FindPath: start of the first string holding the name");
                    check.Equal((uint)p.Entries[2] + 4, VantrelLib.FindPath("SCRIPT/engine", p.Bytes),
                                "FindPath: case-insensitive");
                    check.Equal((uint)p.Entries[2] + 4, VantrelLib.FindPath(@"\script\engine", p.Bytes),
                                "FindPath: '\\' equals '/'");
                    check.Equal(0u, VantrelLib.FindPath("Villain", p.Bytes), "FindPath: no match");
                    byte[] name = VantrelLib.ToNarrow("Engine-and-more");
                    check.Equal((uint)p.Entries[2] + 4, VantrelLib.FindPath(name, 6, p.Bytes, (uint)p.Bytes.Length),
                                "FindPath, raw: only nameLen bytes of the name count");
                    check.Equal(0u, VantrelLib.FindPath(name, 6, p.Bytes, (uint)p.Entries[2] + 8),
                                "FindPath, raw: only textLen bytes of the text count");

                    uint pos1 = 0, pos2 = 0;
                    VantrelLib.FindTwoStringPositions("Hero", p.Bytes, ref pos1, ref pos2);
                    check.Equal((uint)p.Entries[0], pos1, "FindTwoStringPositions: first entry");
                    check.Equal((uint)p.Entries[1], pos2, "FindTwoStringPositions: second entry");

                    Package three = Package.Build("/Game/Hero", "Hero", "/Game/HeroMaterial");
                    pos1 = pos2 = 0;
                    byte[] hero = VantrelLib.ToNarrow("Hero");
                    VantrelLib.FindTwoStringPositions(hero, three.Bytes, (uint)three.Bytes.Length,
                                                      ref pos1, ref pos2);
                    check.Equal((uint)three.Entries[0], pos1, "three strings: first entry");
                    check.Equal((uint)three.Entries[1], pos2, "three strings: second entry");

                    Package one = Package.Build("/Game/Hero", "/Script/Engine");
                    pos1 = 7;
                    pos2 = 12345;
                    VantrelLib.FindTwoStringPositions("Hero", one.Bytes, ref pos1, ref pos2);
                    check.Equal((uint)one.Entries[0], pos1, "one string: its entry");
                    check.Equal(12345u, pos2, "one string: the second position keeps its preset");
                },
                Printed = folder => new[] { Messages.Attached, Messages.MoreThanTwo, Messages.NotTwo },
            },
            new Scenario
            {
                Name = "rename",
                Run = (folder, check) =>
                {
                    WritePackages(folder);
                    string hero = In(folder, "Hero.uasset"), villain = In(folder, "Villain.uasset");
                    string output = In(folder, "Out.uasset");
                    File.WriteAllText(output, "an older output");
                    string heroCut, villainCut;
                    bool ok = VantrelLib.Rename(hero, villain, output, out heroCut, out villainCut);
                    check.True(ok, "Rename succeeds");
                    check.Equal(Cut(hero), heroCut, "the first path as the library cut it");
                    check.Equal(Cut(villain), villainCut, "the second path as the library cut it");
                    byte[] written = File.ReadAllBytes(output);
                    check.SameBytes(Package.Renamed(Package.Build(Hero), Package.Build(Villain)), written,
                                    "the output is the second package under the first's names");
                    check.Equal(Package.Word(Package.Build(Villain).Bytes, (int)Layout.HeaderPatchOffsets[0]) - 6,
                                Package.Word(written, (int)Layout.HeaderPatchOffsets[0]),
                                "the header word at 24 moved by the size change");
                    check.Equal("Hero.uasset Out.uasset Villain.uasset", Checks.Names(folder),
                                "the older output was replaced, no temporary file is left");

                    // The output may name an input: both are read before it is written.
                    check.True(VantrelLib.Rename(hero, villain, villain), "Rename over its second input");
                    check.SameBytes(written, File.ReadAllBytes(villain), "the second input was replaced");
                },
                Printed = folder => new[]
                {
                    Messages.Attached, Messages.Wrote(In(folder, "Out.uasset")),
                    Messages.Wrote(In(folder, "Villain.uasset")),
                },
            },
            new Scenario
            {
                Name = "raw exports and the cuts a host sees",
                Run = (folder, check) =>
                {
                    WritePackages(folder);
                    string hero = In(folder, "Hero.uasset"), villain = In(folder, "Villain.uasset");
                    byte[] villainBefore = File.ReadAllBytes(villain);
                    byte[] first = VantrelLib.ToNarrow(hero), second = VantrelLib.ToNarrow(villain);
                    // One array as the second input and the output: the output goes to the cut path.
                    int result = VantrelLib.SwapFiles(first, second, second);
                    check.Equal(1, result, "SwapFiles returns 1");
                    check.Equal(Cut(hero), VantrelLib.FromNarrow(first), "first array cut");
                    check.Equal(Cut(villain), VantrelLib.FromNarrow(second), "second array cut");
                    check.True(File.Exists(Cut(villain)), "the output went to the cut path");
                    check.SameBytes(villainBefore, File.ReadAllBytes(villain), "the input is unchanged");

                    // A '.' in a folder name: the cut leaves the folder's name as the base name.
                    string dotted = In(folder, "pkgs.v2");
                    Directory.CreateDirectory(dotted);
                    File.Copy(hero, In(dotted, "Hero.uasset"));
                    byte[] a = VantrelLib.ToNarrow(In(dotted, "Hero.uasset"));
                    byte[] b = VantrelLib.ToNarrow(villain), c = VantrelLib.ToNarrow(In(folder, "Out.uasset"));
                    check.Equal(0, VantrelLib.RenameUasset(a, b, c), "RenameUasset with a dotted folder fails");
                    check.Equal(Cut(In(dotted, "Hero.uasset")), VantrelLib.FromNarrow(a),
                                "the dotted path is cut at the folder's '.'");
                    check.Equal(villain, VantrelLib.FromNarrow(b), "the second path was not read, nor cut");
                    check.True(!File.Exists(In(folder, "Out.uasset")), "nothing was written");
                },
                Printed = folder => new[]
                {
                    Messages.Attached, Messages.Wrote(Cut(In(folder, "Villain.uasset"))), Messages.NotTwo,
                },
            },
            new Scenario
            {
                Name = "failures leave the output untouched",
                Run = (folder, check) =>
                {
                    WritePackages(folder);
                    string hero = In(folder, "Hero.uasset"), villain = In(folder, "Villain.uasset");
                    string missing = In(folder, "Missing.uasset"), output = In(folder, "Out.uasset");
                    File.WriteAllText(output, "keep");
                    string firstCut, secondCut;

                    check.True(!VantrelLib.Rename(missing, villain, output, out firstCut, out secondCut),
                               "a missing first package fails");
                    check.Equal(missing, firstCut, "a path whose file was not read is not cut");
                    check.Equal(villain, secondCut, "the second path was not read, nor cut");

                    Package broken = Package.Build(Villain);
                    Package.SetWord(broken.Bytes, Layout.IndirectWordSource, 0x7FFFFF00);  // the table lies beyond the end
                    Directory.CreateDirectory(In(folder, "broken"));
                    File.WriteAllBytes(In(In(folder, "broken"), "Villain.uasset"), broken.Bytes);
                    check.True(!VantrelLib.Rename(hero, In(In(folder, "broken"), "Villain.uasset"), output),
                               "a second package with a header word outside it fails");

                    check.True(!VantrelLib.Rename(hero, villain, In(In(folder, "none"), "Out.uasset")),
                               "an output in a missing folder fails");

                    check.Equal("keep", File.ReadAllText(output), "the output is untouched");
                    check.Equal("Hero.uasset Out.uasset Villain.uasset", Checks.Names(folder),
                                "no temporary file is left");
                },
                Printed = folder => new[]
                {
                    Messages.Attached, Messages.ReadFailed(In(folder, "Missing.uasset")),
                    Messages.BadLayout(Cut(In(In(folder, "broken"), "Villain.uasset"))),
                    Messages.OpenFailed(In(In(folder, "none"), "Out.uasset")),
                },
            },
            new Scenario
            {
                Name = "non-ASCII names",
                Run = (folder, check) =>
                {
                    string[] heros = { "/Game/Chars/H\u00e9ros", "H\u00e9ros", "/Script/Engine" };
                    string first = In(folder, "H\u00e9ros.uasset"), villain = In(folder, "Villain.uasset");
                    File.WriteAllBytes(first, Package.Build(heros).Bytes);
                    File.WriteAllBytes(villain, Package.Build(Villain).Bytes);
                    string output = In(folder, "Sortie \u00e9t\u00e9.uasset");
                    string firstCut, secondCut;
                    check.True(VantrelLib.Rename(first, villain, output, out firstCut, out secondCut),
                               "Rename with a non-ASCII name succeeds");
                    check.Equal(Cut(first), firstCut, "the non-ASCII path comes back cut");
                    check.SameBytes(Package.Renamed(Package.Build(heros), Package.Build(Villain)),
                                    File.Exists(output) ? File.ReadAllBytes(output) : null,
                                    "the output carries the non-ASCII names");
                },
                Printed = folder => new[]
                {
                    Messages.Attached, Messages.Wrote(In(folder, "Sortie \u00e9t\u00e9.uasset")),
                },
            },
            new Scenario
            {
                // Every wrapper checks what the library would read or write past before it is
                // called, and each exception names the C# parameter at fault (the library,
                // given such an argument, would read or write outside the array, or crash).
                // Calls at the limits then reach the library.
                Name = "argument checks",
                Run = (folder, check) =>
                {
                    byte[] hero = VantrelLib.ToNarrow("Hero"), text = new byte[8], open = { 72, 101 };
                    uint p1 = 0, p2 = 0;
                    IntPtr none = IntPtr.Zero;
                    Action[] nulls =
                    {
                        () => VantrelLib.FindPath(null, 0, text, 8),
                        () => VantrelLib.FindPath(hero, 0, null, 0),
                        () => VantrelLib.FindTwoStringPositions(null, text, 8, ref p1, ref p2),
                        () => VantrelLib.FindTwoStringPositions(hero, null, 0, ref p1, ref p2),
                        () => VantrelLib.RemoveExtension((byte[])null),
                        () => VantrelLib.RenameUasset(null, hero, hero),
                        () => VantrelLib.RenameUasset(hero, null, hero),
                        () => VantrelLib.RenameUasset(hero, hero, null),
                        () => VantrelLib.SwapFiles(null, hero, hero),
                        () => VantrelLib.SwapFiles(hero, hero, null),
                        () => VantrelLib.TurnPathIntoFilename(ref none),
                        () => VantrelLib.TurnPathIntoFilename((byte[])null),
                        () => VantrelLib.Rename(null, "b", "c"),
                        () => VantrelLib.Rename("a", null, "c"),
                        () => VantrelLib.Rename("a", "b", null),
                        () => VantrelLib.FindPath((string)null, text),
                        () => VantrelLib.FindPath("Hero", null),
                        () => VantrelLib.FindTwoStringPositions((string)null, text, ref p1, ref p2),
                        () => VantrelLib.FindTwoStringPositions("Hero", null, ref p1, ref p2),
                        () => VantrelLib.RemoveExtension((string)null),
                        () => VantrelLib.TurnPathIntoFilename((string)null),
                        () => VantrelLib.ToNarrow(null),
                        () => VantrelLib.FromNarrow(null),
                        () => VantrelLib.PathEncoding = null,
                    };
                    string[] nullNames =
                    {
                        "name", "text", "name", "text", "path", "file1Path", "file2Path", "outputPath",
                        "file1Path", "outputPath", "path", "path", "first", "second", "output", "name",
                        "text", "name", "text", "path", "path", "text", "bytes", "value",
                    };
                    for (int i = 0; i < nulls.Length; ++i)
                        check.ThrowsArgument<ArgumentNullException>(nulls[i], nullNames[i], "null case " + i);

                    Action[] lengths =
                    {
                        () => VantrelLib.FindPath(hero, hero.Length + 1, text, 8),
                        () => VantrelLib.FindPath(hero, -1, text, 8),
                        () => VantrelLib.FindPath(hero, 4, text, 9),
                        () => VantrelLib.FindTwoStringPositions(hero, text, 9, ref p1, ref p2),
                        () => VantrelLib.FromNarrow(hero, -1),
                        () => VantrelLib.FromNarrow(hero, hero.Length + 1),
                    };
                    string[] lengthNames = { "nameLen", "nameLen", "textLen", "textLen", "start", "start" };
                    for (int i = 0; i < lengths.Length; ++i)
                        check.ThrowsArgument<ArgumentOutOfRangeException>(lengths[i], lengthNames[i], "length case " + i);

                    // Strings the library would read past the end of, or that cannot be narrow.
                    Action[] values =
                    {
                        () => VantrelLib.FindTwoStringPositions(open, text, 8, ref p1, ref p2),
                        () => VantrelLib.RemoveExtension(open),
                        () => VantrelLib.RenameUasset(open, hero, hero),
                        () => VantrelLib.RenameUasset(hero, open, hero),
                        () => VantrelLib.SwapFiles(hero, hero, open),
                        () => VantrelLib.TurnPathIntoFilename(open),
                        () => VantrelLib.Rename("a\0b", "b", "c"),
                        () => VantrelLib.Rename("a", "b\ud800", "c"),
                        () => VantrelLib.Rename("a", "b", "c\0"),
                        () => VantrelLib.FindPath("He\0ro", text),
                        () => VantrelLib.RemoveExtension("\udc00"),
                    };
                    string[] valueNames =
                    {
                        "name", "path", "file1Path", "file2Path", "outputPath", "path", "first", "second",
                        "output", "name", "path",
                    };
                    for (int i = 0; i < values.Length; ++i)
                        check.ThrowsArgument<ArgumentException>(values[i], valueNames[i], "value case " + i);

                    // At the limits: the whole arrays.
                    check.Equal(0u, VantrelLib.FindPath(hero, hero.Length, text, (uint)text.Length),
                                "FindPath with nameLen and textLen at their arrays' lengths");
                    check.Equal(0u, VantrelLib.FindPath(hero, 0, text, 0), "FindPath with lengths 0");
                    check.Equal("Hero", VantrelLib.FromNarrow(hero, 0), "FromNarrow from the start");
                    check.Equal("", VantrelLib.FromNarrow(hero, hero.Length), "FromNarrow from the end");
                },
                Printed = folder => new[] { Messages.Attached },
            },
            new Scenario
            {
                // A Windows process's narrow strings are in its ANSI code page (GetACP), given here:
                // each case must give that code page's bytes. .NET has the Windows code pages
                // only through CodePagesEncodingProvider, which the binding asks directly and
                // never registers (Encoding.GetEncoding(932) must still fail afterwards, as a
                // host that registers nothing sees it); on Mono the file compiled into the test
                // has only Mono's own I18N code pages, and a code page missing there must be
                // refused, never replaced by another encoding. Under Wine, .NET Framework and
                // Mono programs meet the same: a runtime without the code page of the prefix.
                Name = "the ANSI code page",
                Run = (folder, check) =>
                {
                    bool mono = Type.GetType("Mono.Runtime") != null;
                    int[] pages = { 1252, 932, 1251, 936, 65001 };
                    string[] texts = { "\u20ac\u00e9A", "\u65e5\u672c", "\u0416", "\u4e2d", "\u00e9" };
                    byte[][] bytes =
                    {
                        new byte[] { 0x80, 0xE9, 0x41, 0 }, new byte[] { 0x93, 0xFA, 0x96, 0x7B, 0 },
                        new byte[] { 0xC6, 0 }, new byte[] { 0xD6, 0xD0, 0 }, new byte[] { 0xC3, 0xA9, 0 },
                    };
                    for (int i = 0; i < pages.Length; ++i)
                    {
                        System.Text.Encoding ansi;
                        try
                        {
                            ansi = VantrelLib.PathEncodingFor(pages[i]);
                        }
                        catch (NotSupportedException e)
                        {
                            bool runtimeLacksIt = false;
                            try { System.Text.Encoding.GetEncoding(pages[i]); }
                            catch (NotSupportedException) { runtimeLacksIt = true; }
                            catch (ArgumentException) { runtimeLacksIt = true; }
                            check.True(mono && runtimeLacksIt, "code page " + pages[i] + " refused: " + e.Message);
                            continue;
                        }
                        check.SameBytes(bytes[i], VantrelLib.ToNarrow(texts[i], "path", ansi),
                                        "code page " + pages[i] + ": the bytes of " + texts[i]);
                        check.Equal(texts[i], ansi.GetString(bytes[i], 0, bytes[i].Length - 1),
                                    "code page " + pages[i] + ": back from its bytes");
                    }
                    check.ThrowsArgument<ArgumentException>(
                        () => VantrelLib.ToNarrow("\u4e00", "output", VantrelLib.PathEncodingFor(1252)), "output",
                        "a character outside the code page is refused, not written as '?'");
                    check.Throws<NotSupportedException>(() => VantrelLib.PathEncodingFor(12345),
                                                        "a code page that does not exist is refused");
                    check.Equal("utf-8", VantrelLib.PathEncodingFor(0).WebName, "without a code page: UTF-8 file names");
                    if (!mono)
                        check.Throws<NotSupportedException>(() => System.Text.Encoding.GetEncoding(932),
                            "the binding registered no encoding provider for the process");
                },
                Printed = folder => new string[0],
            },
            new Scenario
            {
                // Where the runtimes differ: .NET has the Windows code pages only through
                // CodePagesEncodingProvider and looks for the library through the binding's
                // resolver as well; Mono and .NET Framework have the code pages built in and
                // their own probing.
                Name = "what differs between Mono and .NET",
                Run = (folder, check) =>
                {
                    System.Text.Encoding ansi = VantrelLib.CodePageEncoding(1252);
                    check.True(ansi != null, "the Windows-1252 code page is there");
                    if (ansi != null)
                    {
                        check.SameBytes(new byte[] { 0x80, 0xE9, 0x41 }, ansi.GetBytes("\u20ac\u00e9A"),
                                        "Windows-1252 writes the euro sign as 0x80 and \u00e9 as 0xE9");
                        check.Throws<System.Text.EncoderFallbackException>(() => ansi.GetBytes("\u4e00"),
                                        "a character outside the code page is refused, not written as '?'");
                    }
                    check.True(VantrelLib.CodePageEncoding(1) == null, "no encoding for a code page that does not exist");
                    check.Equal("utf-8", VantrelLib.PathEncoding.WebName, "file names are UTF-8 on Linux");

                    // On .NET the tests run the package's assembly, on Mono the file compiled
                    // into the test program, which (like a host's assembly) takes no resolver.
                    bool mono = Type.GetType("Mono.Runtime") != null;
                    check.Equal(!mono, typeof(VantrelLib).Assembly.GetName().Name == NativeLookup.PackageAssembly,
                                "the binding is the package's assembly on .NET, compiled in on Mono");
                    VantrelLib.unmanaged_delete(IntPtr.Zero);  // loads the library
                    check.Equal(!mono, NativeLookup.Registered,
                                "the binding's resolver is registered on .NET and not on Mono");
                    check.Equal(LoadedLibrary(), Environment.GetEnvironmentVariable("VANTREL_EXPECTED_LIBRARY"),
                                "the library was loaded from where the test expects it");
                },
                Printed = folder => new[] { Messages.Attached },
            },
        };

        // The path of the libVantrelLib.so this process has loaded, from /proc/self/maps; null
        // when it has none.
        public static string LoadedLibrary()
        {
            foreach (string line in File.ReadAllLines("/proc/self/maps"))
            {
                int slash = line.IndexOf('/');
                if (slash >= 0 && line.EndsWith("/libVantrelLib.so", StringComparison.Ordinal))
                    return line.Substring(slash);
            }
            return null;
        }

        // In the child: runs one scenario in its folder; the exit code of the child.
        public static int RunScenario(int index, string folder)
        {
            Checks check = new Checks();
            try
            {
                Scenarios[index].Run(folder, check);
            }
            catch (Exception e)
            {
                check.True(false, "exception: " + e);
            }
            return check.Failures == 0 ? 0 : 1;
        }

        // In the parent: runs scenario index in a child started with command (the program and
        // the arguments before "--scenario <index> <folder>"), in a fresh temporary folder.
        public static Outcome Run(int index, string program, string arguments)
        {
            Scenario scenario = Scenarios[index];
            Outcome outcome = new Outcome { Name = scenario.Name };
            StringBuilder report = new StringBuilder();
            string folder = Path.Combine(Path.GetTempPath(),
                "vantrel-binding-" + Process.GetCurrentProcess().Id + "-" + index);
            if (folder.IndexOf('.') >= 0)
            {
                // The library cuts paths at their first '.', wherever it stands.
                outcome.Report = "the temporary folder " + folder + " holds a '.': set TMPDIR";
                return outcome;
            }
            if (Directory.Exists(folder)) Directory.Delete(folder, true);
            Directory.CreateDirectory(folder);
            string stdout, stderr;
            int code = RunChild(program, arguments + " --scenario " + index + " \"" + folder + "\"",
                                out stdout, out stderr);
            string[] printed = stdout.Replace("\r\n", "\n").Split('\n');
            // The last line ends with "\n": Split leaves an empty string after it.
            bool endsWithNewline = printed.Length > 0 && printed[printed.Length - 1] == "";
            string[] lines = endsWithNewline ? printed.Take(printed.Length - 1).ToArray() : printed;
            string[] expected = scenario.Printed(folder).ToArray();
            bool printedOk = (endsWithNewline || stdout == "") && lines.SequenceEqual(expected);
            outcome.Ok = code == 0 && printedOk;
            foreach (string line in lines) report.AppendLine("       stdout| " + line);
            if (!outcome.Ok)
            {
                if (code != 0) report.AppendLine("       exit code " + code);
                if (stderr != "") report.Append(stderr);
                if (!printedOk)
                    foreach (string line in expected) report.AppendLine("     expected| " + line);
            }
            Directory.Delete(folder, true);
            outcome.Report = report.ToString();
            return outcome;
        }

        // Starts program with arguments, without the environment variables named in unset;
        // returns its exit code and output streams.
        public static int RunChild(string program, string arguments, out string stdout, out string stderr,
                                   params string[] unset)
        {
            ProcessStartInfo start = new ProcessStartInfo();
            foreach (string name in unset) start.EnvironmentVariables.Remove(name);
            start.FileName = program;
            start.Arguments = arguments;
            start.UseShellExecute = false;
            start.RedirectStandardOutput = true;
            start.RedirectStandardError = true;
            start.StandardOutputEncoding = VantrelLib.PathEncoding;
            using (Process child = Process.Start(start))
            {
                var errors = child.StandardError.ReadToEndAsync();
                stdout = child.StandardOutput.ReadToEnd();
                child.WaitForExit();
                stderr = errors.Result;
                return child.ExitCode;
            }
        }
    }

    // What one scenario's run in a child gave: whether it passed, and the library's lines
    // (with, on failure, the exit code, the failed checks and the lines expected).
    public sealed class Outcome
    {
        public string Name;
        public bool Ok;
        public string Report;
    }
}
