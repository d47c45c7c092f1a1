// Vantrel.Package: renames, plans and checks Unreal Engine packages through the vantrel library
// (vantrel.dll on Windows, libvantrel.so on Linux), whose C API is lib/api/vantrel.h; docs/API.md
// is its guide. A rename writes the content of one package under the identity of another, with
// the content's companion files, and replaces the output's set of files as one.
//
// Strings cross as UTF-8 on every system (the C API's convention), as zero-terminated byte
// arrays this file makes, so that a string the library could not take is refused here with an
// ArgumentException that names the argument. Results come back as structures the library
// allocates; they are read through pointers at the C layout (the structures below mirror
// vantrel.h field by field) and always released with the library's _free functions. No
// reflection and no runtime marshalling is involved: every parameter is a pointer or an
// integer, so the imports are the same on netstandard2.0 (DllImport) and on .NET 7 and later
// (source-generated LibraryImport), and the assembly trims and compiles ahead of time cleanly.
#nullable enable
using System;
using System.Collections.Generic;
using System.Collections.ObjectModel;
using System.Runtime.InteropServices;
using System.Text;
#if NET7_0_OR_GREATER
using System.Runtime.CompilerServices;
#endif

namespace Vantrel
{
    /// <summary>How a call of the vantrel library ended. The values are vantrel_status's and
    /// never change; new ones are added at the end.</summary>
    public enum VantrelStatus
    {
        /// <summary>Done (VANTREL_OK).</summary>
        Ok = 0,
        /// <summary>A path empty or not UTF-8, or options the library does not know.</summary>
        InvalidArgument = 1,
        /// <summary>An input cannot be read: missing, not a regular file, 4 GiB or larger.</summary>
        CannotRead = 2,
        /// <summary>An input is not a package of a known layout.</summary>
        NotAPackage = 3,
        /// <summary>An input names a known layout, but its header is damaged.</summary>
        Damaged = 4,
        /// <summary>The .uexp that the package's header needs is missing.</summary>
        CompanionMissing = 5,
        /// <summary>A companion is not a regular file, is short or lacks its tag.</summary>
        CompanionBad = 6,
        /// <summary>The output ends in neither .uasset nor .umap.</summary>
        OutputName = 7,
        /// <summary>The packages are of different engine layouts (see
        /// RenameOptions.AllowOtherVersion).</summary>
        OtherVersion = 8,
        /// <summary>The rename cannot be done soundly (the packages' identity).</summary>
        Refused = 9,
        /// <summary>An output file cannot be written or replaced.</summary>
        CannotWrite = 10,
        /// <summary>Another writer held the output's set for the whole wait.</summary>
        Busy = 11,
        /// <summary>The new set did not read back as sound: nothing was replaced.</summary>
        CheckFailed = 12,
        /// <summary>A replacement of the set that was cut short cannot be finished.</summary>
        Unfinished = 13,
        /// <summary>Memory ran out: nothing was replaced.</summary>
        OutOfMemory = 14,
        /// <summary>A fault of the library: nothing was replaced.</summary>
        InternalError = 15,
        /// <summary>The set's lock, record or a temporary is not a regular file (a folder, a
        /// FIFO, a link): the message names it; remove it.</summary>
        SetFileBad = 16,
        /// <summary>A step of the replacement failed after others were done: the set is
        /// unfinished until it is finished (Package.Finish), or restored from its .bak
        /// files.</summary>
        PartlyReplaced = 17,
        /// <summary>An output file cannot be written or replaced: the disk (or the user's
        /// quota) is full. Nothing was replaced.</summary>
        DiskFull = 18,
        /// <summary>An output file cannot be written or replaced: the system denied the
        /// permission (a read-only file or folder). Nothing was replaced.</summary>
        PermissionDenied = 19,
        /// <summary>An output file cannot be written or replaced: another program holds it.
        /// Nothing was replaced.</summary>
        FileBusy = 20,
    }

    /// <summary>Options of a rename or of its plan. The defaults (a new RenameOptions, or
    /// null) carry the content's companions, refuse packages of different engine layouts,
    /// keep no backups and wait up to 30 seconds for another writer of the output's set.</summary>
    public sealed class RenameOptions
    {
        /// <summary>Write the package file alone: no companion carried over or removed.</summary>
        public bool NoCompanions { get; set; }

        /// <summary>Rename between packages of different engine layouts.</summary>
        public bool AllowOtherVersion { get; set; }

        /// <summary>Keep each replaced or removed file as "&lt;name&gt;.bak".</summary>
        public bool Backup { get; set; }

        /// <summary>How long to wait for another writer of the output's set (at least one
        /// millisecond, whole milliseconds); null for the library's default, 30 seconds.</summary>
        public TimeSpan? Wait { get; set; }
    }

    /// <summary>A name that the rename changed.</summary>
    public sealed class NameChange
    {
        internal NameChange(long entry, string before, string after)
        {
            Entry = entry;
            Before = before;
            After = after;
        }

        /// <summary>The index of the changed entry in the name map, or -1 for a UE5 summary's
        /// PackageName.</summary>
        public long Entry { get; }

        /// <summary>The text before the rename.</summary>
        public string Before { get; }

        /// <summary>The text after it.</summary>
        public string After { get; }

        /// <summary>"Entry: Before -> After".</summary>
        public override string ToString()
        {
            return (Entry < 0 ? "PackageName" : Entry.ToString(System.Globalization.CultureInfo.InvariantCulture)) +
                   ": " + Before + " -> " + After;
        }
    }

    /// <summary>What a rename wrote and changed, or what its plan would. Lists are in the
    /// library's order and never null.</summary>
    public sealed class RenameResult
    {
        internal RenameResult(string output, IList<NameChange> changes, IList<string> written,
                              IList<string> copied, IList<string> removed, IList<string> leftovers,
                              IList<string> warnings, IList<string> backups)
        {
            Output = output;
            Changes = new ReadOnlyCollection<NameChange>(changes);
            Written = new ReadOnlyCollection<string>(written);
            Copied = new ReadOnlyCollection<string>(copied);
            Removed = new ReadOnlyCollection<string>(removed);
            Leftovers = new ReadOnlyCollection<string>(leftovers);
            Warnings = new ReadOnlyCollection<string>(warnings);
            Backups = new ReadOnlyCollection<string>(backups);
        }

        /// <summary>The output package file: the output given, or the file in the folder given,
        /// named after the identity's object.</summary>
        public string Output { get; }

        /// <summary>The files written (by a plan: that would be written), the package file and
        /// its companions.</summary>
        public IReadOnlyList<string> Written { get; }

        /// <summary>Of those, the companions copied from the content's set.</summary>
        public IReadOnlyList<string> Copied { get; }

        /// <summary>Old companions of the output removed (or kept as .bak), as the new set
        /// lacks them.</summary>
        public IReadOnlyList<string> Removed { get; }

        /// <summary>The names changed, in file order.</summary>
        public IReadOnlyList<NameChange> Changes { get; }

        /// <summary>Texts that still hold the content package's name (object paths kept as
        /// they were).</summary>
        public IReadOnlyList<string> Leftovers { get; }

        /// <summary>What the library found worth saying about a rename it did.</summary>
        public IReadOnlyList<string> Warnings { get; }

        /// <summary>With backup: the ".bak" files made or replaced (by a plan: that would
        /// be).</summary>
        public IReadOnlyList<string> Backups { get; }
    }

    /// <summary>What a check found: a package's set and its identity. Strings are "" where
    /// there is nothing to say, lists never null.</summary>
    public sealed class PackageReport
    {
        internal PackageReport() { }

        /// <summary>Ok when the package and its set are sound; else why not.</summary>
        public VantrelStatus Status { get; internal set; }

        /// <summary>True when Status is Ok.</summary>
        public bool IsSound { get { return Status == VantrelStatus.Ok; } }

        /// <summary>"" when sound; else the first problem found, in one line.</summary>
        public string Message { get; internal set; } = "";

        /// <summary>The file the message concerns (the package or a companion), or "".</summary>
        public string Path { get; internal set; } = "";

        /// <summary>The engine releases of the header's layout ("4.16-4.27"), or "".</summary>
        public string Releases { get; internal set; } = "";

        /// <summary>True for a cooked package.</summary>
        public bool Cooked { get; internal set; }

        /// <summary>True when the export data is in the .uexp.</summary>
        public bool Split { get; internal set; }

        /// <summary>The companion files found beside the package.</summary>
        public IReadOnlyList<string> Companions { get; internal set; } = Package.NoTexts;

        /// <summary>The package's own path ("/Game/Characters/Hero"), or "".</summary>
        public string OwnPath { get; internal set; } = "";

        /// <summary>The own path's last part ("Hero"), or "".</summary>
        public string ObjectName { get; internal set; } = "";

        /// <summary>The own names a rename changes, in name-map order.</summary>
        public IReadOnlyList<string> OwnNames { get; internal set; } = Package.NoTexts;

        /// <summary>"" when a rename can take this package's identity; else why not.</summary>
        public string IdentityProblem { get; internal set; } = "";
    }

    /// <summary>A rename or plan that did not succeed, or a check the library could not make:
    /// the library's status, its message (the reason and what to do, in one line) and the file
    /// it concerns.</summary>
    public class VantrelException : Exception
    {
        /// <summary>An exception for status, with the library's message and the path it
        /// concerns ("" for none).</summary>
        public VantrelException(VantrelStatus status, string message, string path)
            : base(message)
        {
            Status = status;
            Path = path ?? "";
        }

        /// <summary>Why the call failed.</summary>
        public VantrelStatus Status { get; }

        /// <summary>The file the message concerns, as given, or "".</summary>
        public string Path { get; }
    }

    /// <summary>Renames, plans and checks packages through the vantrel library. Every method is
    /// synchronous and may be called from any thread, also concurrently; two renames into one
    /// output set wait for each other.</summary>
    public static class Package
    {
        /// <summary>The name the library is looked up by: vantrel.dll on Windows, libvantrel.so
        /// on Linux.</summary>
        public const string LibraryName = NativeLookup.ApiLibraryName;

        internal static readonly IReadOnlyList<string> NoTexts = new ReadOnlyCollection<string>(new string[0]);

        static Package()
        {
            NativeLookup.Register();
        }

        /// <summary>Writes the content of the package contentFrom under the identity of the
        /// package namesFrom to output, with contentFrom's companions (.uexp, .ubulk, .uptnl).
        /// output is a .uasset or .umap file, or a folder (an existing one, or a path ending in
        /// a separator) where the file is named after namesFrom's object. Everything is checked
        /// before a byte is written; output's set of files is then replaced as one, and old
        /// companions it no longer has are removed.</summary>
        /// <returns>What was written and changed.</returns>
        /// <exception cref="ArgumentNullException">A path is null.</exception>
        /// <exception cref="ArgumentException">A path is empty, holds a zero character or is
        /// not valid UTF-16; options.Wait is not a positive number of milliseconds.</exception>
        /// <exception cref="VantrelException">The rename was not done: Status, Message and Path
        /// say why; output's set is as it was.</exception>
        public static RenameResult Rename(string namesFrom, string contentFrom, string output,
                                          RenameOptions? options = null)
        {
            return Run(false, namesFrom, contentFrom, output, options);
        }

        /// <summary>The plan of Rename with the same arguments: every check, the names that
        /// would change and the files that would be written or removed. Nothing is
        /// written.</summary>
        /// <returns>What the rename would write and change.</returns>
        /// <exception cref="ArgumentNullException">A path is null.</exception>
        /// <exception cref="ArgumentException">A path is empty, holds a zero character or is
        /// not valid UTF-16; options.Wait is not a positive number of milliseconds.</exception>
        /// <exception cref="VantrelException">The rename could not be done: Status, Message and
        /// Path say why.</exception>
        public static RenameResult Plan(string namesFrom, string contentFrom, string output,
                                        RenameOptions? options = null)
        {
            return Run(true, namesFrom, contentFrom, output, options);
        }

        /// <summary>Checks the package at path with its companions. An unsound package is a
        /// report (Status, Message, Path), not an exception; the report gives the package's
        /// identity either way.</summary>
        /// <returns>What the check found.</returns>
        /// <exception cref="ArgumentNullException">path is null.</exception>
        /// <exception cref="ArgumentException">path is empty, holds a zero character or is not
        /// valid UTF-16.</exception>
        /// <exception cref="VantrelException">The library could not make the check (memory ran
        /// out, a fault of the library).</exception>
        public static unsafe PackageReport Check(string path)
        {
            byte[] file = Utf8(path, "path");
            ApiNative.Report* report = null;
            VantrelStatus status;
            fixed (byte* p = file)
            {
                status = (VantrelStatus)ApiNative.vantrel_check(p, &report);
            }
            try
            {
                if (report == null) throw Failure(status, "", "");
                PackageReport read = new PackageReport
                {
                    Status = status,
                    Message = Text(report->message),
                    Path = Text(report->path),
                    Releases = Text(report->releases),
                    Cooked = report->cooked != 0,
                    Split = report->split != 0,
                    Companions = Texts(report->companion_count, report->companions),
                    OwnPath = Text(report->own_path),
                    ObjectName = Text(report->object_name),
                    OwnNames = Texts(report->own_name_count, report->own_names),
                    IdentityProblem = Text(report->identity_problem),
                };
                if (status == VantrelStatus.InvalidArgument)
                    throw new ArgumentException(read.Message, "path");
                if (status == VantrelStatus.OutOfMemory || status == VantrelStatus.InternalError)
                    throw Failure(status, read.Message, read.Path);
                return read;
            }
            finally
            {
                ApiNative.vantrel_report_free(report);
            }
        }

        /// <summary>Finishes what a cut-short rename left unfinished: the set of the file at
        /// path, or every such set in a folder (vantrel_finish). Nothing else is written; with
        /// dryRun nothing at all.</summary>
        /// <returns>The sets finished (dry run: that would be), each as its folder and
        /// stem.</returns>
        /// <exception cref="VantrelException">A set cannot be finished (its Status, Path and the
        /// library's message say why).</exception>
        public static unsafe string[] Finish(string path, bool dryRun = false)
        {
            byte[] file = Utf8(path, "path");
            ApiNative.Options native = Native(null);
            native.dry_run = dryRun ? 1 : 0;
            ApiNative.Result* result = null;
            VantrelStatus status;
            fixed (byte* p = file)
            {
                status = (VantrelStatus)ApiNative.vantrel_finish(p, &native, &result);
            }
            try
            {
                if (result == null) throw Failure(status, "", "");
                if (status != VantrelStatus.Ok)
                    throw Failure(status, Text(result->message), Text(result->path));
                return TextArray(result->written_count, result->written);
            }
            finally
            {
                ApiNative.vantrel_result_free(result);
            }
        }

        /// <summary>The version of the vantrel library loaded, "MAJOR.MINOR.PATCH".</summary>
        public static unsafe string LibraryVersion
        {
            get { return Text(ApiNative.vantrel_version()); }
        }

        /// <summary>The library's fixed word for status ("ok", "cannot-read", ...); "unknown"
        /// for a value it does not list.</summary>
        public static unsafe string StatusName(VantrelStatus status)
        {
            return Text(ApiNative.vantrel_status_name((int)status));
        }

        private static unsafe RenameResult Run(bool plan, string namesFrom, string contentFrom,
                                               string output, RenameOptions? options)
        {
            byte[] names = Utf8(namesFrom, "namesFrom");
            byte[] content = Utf8(contentFrom, "contentFrom");
            byte[] target = Utf8(output, "output");
            ApiNative.Options native = Native(options);
            ApiNative.Result* result = null;
            VantrelStatus status;
            fixed (byte* a = names, b = content, c = target)
            {
                status = (VantrelStatus)(plan ? ApiNative.vantrel_plan(a, b, c, &native, &result)
                                              : ApiNative.vantrel_rename(a, b, c, &native, &result));
            }
            try
            {
                if (result == null) throw Failure(status, "", "");
                if (status != VantrelStatus.Ok)
                    throw Failure(status, Text(result->message), Text(result->path));
                NameChange[] changes = new NameChange[Count(result->change_count, result->changes)];
                for (int i = 0; i < changes.Length; ++i)
                {
                    ApiNative.NameChange* change = result->changes + i;
                    changes[i] = new NameChange(change->entry, Text(change->before), Text(change->after));
                }
                return new RenameResult(Text(result->output), changes,
                                        TextArray(result->written_count, result->written),
                                        TextArray(result->copied_count, result->copied),
                                        TextArray(result->removed_count, result->removed),
                                        TextArray(result->leftover_count, result->leftovers),
                                        TextArray(result->warning_count, result->warnings),
                                        TextArray(result->backup_count, result->backups));
            }
            finally
            {
                ApiNative.vantrel_result_free(result);
            }
        }

        private static unsafe ApiNative.Options Native(RenameOptions? options)
        {
            ApiNative.Options native = new ApiNative.Options();
            native.size = (UIntPtr)(uint)sizeof(ApiNative.Options);
            if (options == null) return native;
            native.no_companions = options.NoCompanions ? 1 : 0;
            native.allow_other_version = options.AllowOtherVersion ? 1 : 0;
            native.backup = options.Backup ? 1 : 0;
            if (options.Wait.HasValue)
            {
                // Whole milliseconds, rounded up: 0 would ask for the default.
                double milliseconds = Math.Ceiling(options.Wait.Value.TotalMilliseconds);
                if (milliseconds < 1 || milliseconds > uint.MaxValue)
                    throw new ArgumentOutOfRangeException("options", options.Wait.Value,
                        "options.Wait must be at least one millisecond and at most " + uint.MaxValue +
                        " milliseconds (null for the library's default)");
                native.wait_milliseconds = (uint)milliseconds;
            }
            return native;
        }

        // The exception of a failed call; a status without a message gets the library's word.
        private static VantrelException Failure(VantrelStatus status, string message, string path)
        {
            if (message.Length == 0) message = "vantrel: " + StatusName(status);
            return new VantrelException(status, message, path);
        }

        private static readonly UTF8Encoding StrictUtf8 = new UTF8Encoding(false, true);

        // value as the library takes a path: UTF-8 with a terminating zero byte.
        internal static byte[] Utf8(string? value, string parameter)
        {
            if (value == null) throw new ArgumentNullException(parameter);
            if (value.Length == 0) throw new ArgumentException(parameter + " is empty", parameter);
            if (value.IndexOf('\0') >= 0)
                throw new ArgumentException(parameter + " holds a zero character", parameter);
            byte[] bytes;
            try
            {
                bytes = StrictUtf8.GetBytes(value);
            }
            catch (EncoderFallbackException e)
            {
                throw new ArgumentException(parameter + " is not valid UTF-16 (a lone surrogate)",
                                            parameter, e);
            }
            byte[] text = new byte[bytes.Length + 1];
            Buffer.BlockCopy(bytes, 0, text, 0, bytes.Length);
            return text;
        }

        // A UTF-8 string of the library's ("" for NULL).
        private static unsafe string Text(byte* text)
        {
            if (text == null) return "";
            int length = 0;
            while (text[length] != 0) ++length;
            return Encoding.UTF8.GetString(text, length);
        }

        private static unsafe int Count(UIntPtr count, void* items)
        {
            ulong n = count.ToUInt64();
            if (n == 0) return 0;
            if (items == null || n > int.MaxValue)
                throw new VantrelException(VantrelStatus.InternalError,
                    "vantrel: a list of " + n + " items at " + ((IntPtr)items).ToString() + " in a result", "");
            return (int)n;
        }

        private static unsafe string[] TextArray(UIntPtr count, byte** items)
        {
            string[] texts = new string[Count(count, items)];
            for (int i = 0; i < texts.Length; ++i) texts[i] = Text(items[i]);
            return texts;
        }

        private static unsafe IReadOnlyList<string> Texts(UIntPtr count, byte** items)
        {
            string[] texts = TextArray(count, items);
            return texts.Length == 0 ? NoTexts : new ReadOnlyCollection<string>(texts);
        }
    }

    // vantrel.h's functions and structures. The structures mirror the C ones field by field
    // (sequential layout, the C compiler's alignment: size_t and pointers are 8 bytes on every
    // platform the package serves); the test binding_layout compares their offsets with the C
    // compiler's.
    internal static unsafe partial class ApiNative
    {
        [StructLayout(LayoutKind.Sequential)]
        internal struct Options
        {
            public UIntPtr size;
            public int dry_run;
            public int no_companions;
            public int allow_other_version;
            public int backup;
            public uint wait_milliseconds;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct NameChange
        {
            public long entry;
            public byte* before;
            public byte* after;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Result
        {
            public int status;
            public byte* message;
            public byte* path;
            public byte* output;
            public UIntPtr change_count;
            public NameChange* changes;
            public UIntPtr written_count;
            public byte** written;
            public UIntPtr copied_count;
            public byte** copied;
            public UIntPtr removed_count;
            public byte** removed;
            public UIntPtr leftover_count;
            public byte** leftovers;
            public UIntPtr warning_count;
            public byte** warnings;
            public UIntPtr backup_count;
            public byte** backups;
        }

        [StructLayout(LayoutKind.Sequential)]
        internal struct Report
        {
            public int status;
            public byte* message;
            public byte* path;
            public byte* releases;
            public int cooked;
            public int split;
            public UIntPtr companion_count;
            public byte** companions;
            public byte* own_path;
            public byte* object_name;
            public UIntPtr own_name_count;
            public byte** own_names;
            public byte* identity_problem;
        }

#if NET7_0_OR_GREATER
        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int vantrel_rename(byte* names_from, byte* content_from, byte* output,
                                                   Options* options, Result** result);

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int vantrel_plan(byte* names_from, byte* content_from, byte* output,
                                                 Options* options, Result** result);

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int vantrel_check(byte* path, Report** report);

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial void vantrel_result_free(Result* result);

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial void vantrel_report_free(Report* report);

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial byte* vantrel_status_name(int status);

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial byte* vantrel_version();

        [LibraryImport(NativeLookup.ApiLibraryName)]
        [UnmanagedCallConv(CallConvs = new[] { typeof(CallConvCdecl) })]
        internal static partial int vantrel_finish(byte* path, Options* options, Result** result);
#else
        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int vantrel_rename(byte* names_from, byte* content_from, byte* output,
                                                  Options* options, Result** result);

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int vantrel_plan(byte* names_from, byte* content_from, byte* output,
                                                Options* options, Result** result);

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int vantrel_check(byte* path, Report** report);

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern void vantrel_result_free(Result* result);

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern void vantrel_report_free(Report* report);

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern byte* vantrel_status_name(int status);

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern byte* vantrel_version();

        [DllImport(NativeLookup.ApiLibraryName, CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        internal static extern int vantrel_finish(byte* path, Options* options, Result** result);
#endif
    }
}
