// A static page that builds itself on the client.
export const prerender = true;
export const ssr = false;
