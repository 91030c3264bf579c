// Log router errors as they are; the error view shows the router's own message.
export function handleError({ error }) {
  console.error(error);
}
