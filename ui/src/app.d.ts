// Types of what the page gets from outside its own modules.

declare global {
  // Injected by the native host before any page script runs.
  var __TESSARO__:
    | {
        invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
        listen?(event: string, listener: () => void): () => void;
      }
    | undefined;
}

export {};
